#include "local_stack.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    auto options = localstack::LocalStack::defaultOptions();
    options.inMemory = true;
    localstack::LocalStack stack(options);
    QString error;
    if (!stack.start(&error)) {
        QTextStream(stderr) << "selvo-localstack: " << error << "\n";
        return 1;
    }
    QTextStream(stdout) << "selvo-localstack listening on " << stack.baseUrl() << "\n";
    return app.exec();
}
