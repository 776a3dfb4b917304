/*
 * Builds the merchant sign-in screen: a centred, scrollable card holding a header, a hidden error
 * box, the e-mail and password fields, a sign-in button with an embedded spinner, and a
 * registration row. The constructor builds the card before calling refreshColors, because
 * refreshColors sets the icon of the password eye action that buildFields creates. The sign-in
 * button and Return in the password field both start _login. refreshColors keeps the eye icon in
 * step with the hidden state on every call. It reapplies the page's own style sheet only when the
 * theme mode has changed, whether a palette change or the eye toggle triggered it.
 */
#include "screens/merchant_login_page.h"

#include "platform/messenger.h"
#include "screens/merchant_login_logic.h"
#include "theme/app_theme.h"
#include "widgets/circular_progress.h"
#include "widgets/material_icons.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

const QColor kDarkGreen(0xFF388E3C);
constexpr int kCardMaxWidth = 450;

// The label gets no parent here; the layout it is added to reparents it. An empty objectName
// leaves the label unnamed.
QLabel *textLabel(const QString &text, const QString &style, const QString &objectName = {}) {
    auto *label = new QLabel(text);
    label->setObjectName(objectName);
    label->setStyleSheet(style);
    return label;
}

} // namespace

MerchantLoginPage::MerchantLoginPage(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("merchantLoginPage"));
    setAttribute(Qt::WA_StyledBackground);
    // The scroll area keeps the whole form reachable when the window is shorter than the card.
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("scrollContent"));
    auto *centre = new QVBoxLayout(content);
    centre->setContentsMargins(24, 24, 24, 24);
    // Equal stretches above and below keep the card vertically centred while there is spare
    // height.
    centre->addStretch(1);
    // Stretches on both sides let the card take its full 450 when the window allows.
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // A stretch of 100 against 1 on each side hands almost all spare width to the card until it
    // reaches its maximum. After that the side stretches absorb the rest.
    row->addWidget(buildCard(), 100);
    row->addStretch(1);
    centre->addLayout(row);
    centre->addStretch(1);
    scroll->setWidget(content);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    // This must come after buildCard: it dereferences m_eye, which stays null until buildFields
    // has run.
    refreshColors();
}

QWidget *MerchantLoginPage::buildCard() {
    m_card = new QFrame;
    m_card->setObjectName(QStringLiteral("loginCard"));
    m_card->setMaximumWidth(kCardMaxWidth);
    // Together with the maximum, this keeps the card between 360 and 450 pixels wide.
    m_card->setMinimumWidth(360);
    m_card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The effect is parented to the card, so it is deleted with it.
    auto *shadow = new QGraphicsDropShadowEffect(m_card);
    shadow->setColor(QColor(0, 0, 0, 50));
    shadow->setBlurRadius(28);
    shadow->setOffset(0, 6);
    m_card->setGraphicsEffect(shadow);
    auto *column = new QVBoxLayout(m_card);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addSpacing(24);
    // No spacing is added after the error box. It carries its own 16-pixel bottom gap, which
    // disappears with it when it is hidden.
    column->addWidget(buildErrorBox());
    column->addWidget(buildFields());
    column->addSpacing(24);
    column->addWidget(buildSignInButton());
    column->addSpacing(16);
    column->addWidget(buildRegisterRow());
    return m_card;
}

QWidget *MerchantLoginPage::buildHeader() {
    auto *header = new QWidget;
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *logoBox = new QFrame;
    logoBox->setObjectName(QStringLiteral("loginLogoBox"));
    // The fixed size keeps the logo box at 280×150 whatever the card width.
    logoBox->setFixedSize(280, 150);
    logoBox->setStyleSheet(QStringLiteral("#loginLogoBox { background: #E8F5E9; border-radius: 16px; }"));
    auto *logoLayout = new QVBoxLayout(logoBox);
    logoLayout->addWidget(MaterialIcons::label(QStringLiteral("store"), kDarkGreen, 80), 0,
                          Qt::AlignCenter);
    column->addWidget(logoBox, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    auto *brand = textLabel(QStringLiteral("SELVO"),
                            QStringLiteral("font-size: 36px; font-weight: 700; color: #4CAF50;"),
                            QStringLiteral("loginBrand"));
    QFont brandFont = brand->font();
    // Absolute spacing adds 2 pixels between letters regardless of the font size.
    brandFont.setLetterSpacing(QFont::AbsoluteSpacing, 2);
    brand->setFont(brandFont);
    brand->setAlignment(Qt::AlignCenter);
    column->addWidget(brand);
    column->addSpacing(8);
    auto *subtitle = textLabel(QStringLiteral("Satıcı Paneli"),
                               QStringLiteral("font-size: 18px; color: #9E9E9E;"));
    subtitle->setAlignment(Qt::AlignCenter);
    column->addWidget(subtitle);
    return header;
}

QWidget *MerchantLoginPage::buildErrorBox() {
    auto *box = new QFrame;
    box->setObjectName(QStringLiteral("loginErrorBox"));
    // The selectors are scoped to this object name, so the red styling reaches only this box and
    // its labels.
    box->setStyleSheet(QStringLiteral(
        "#loginErrorBox { background: #FFEBEE; border: 1px solid #E57373; border-radius: 8px; }"
        "#loginErrorBox QLabel { color: #D32F2F; font-size: 14px; background: transparent; }"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(12);
    row->addWidget(MaterialIcons::label(QStringLiteral("error_outline"), QColor(0xFFD32F2F), 22),
                   0, Qt::AlignTop);
    m_errorText = new QLabel;
    m_errorText->setObjectName(QStringLiteral("loginErrorText"));
    m_errorText->setWordWrap(true);
    // Stretch 1 gives the text all the width the icon does not use, so word wrap breaks long
    // messages inside the box.
    row->addWidget(m_errorText, 1);
    // The outer frame carries the gap below the box, so both go away together.
    m_errorBox = new QFrame;
    auto *column = new QVBoxLayout(m_errorBox);
    // The only margin is 16 at the bottom, which is the gap to the fields below.
    column->setContentsMargins(0, 0, 0, 16);
    column->addWidget(box);
    // The box starts hidden.
    m_errorBox->hide();
    return m_errorBox;
}

// Creates a line edit with a grey leading icon. Through errorLabel it also creates a hidden red
// label named after the field plus "Error", for example emailFieldError. The caller adds both
// widgets to its layout.
QLineEdit *MerchantLoginPage::makeField(const QString &objectName, const QString &icon,
                                        QLabel **errorLabel) {
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    field->addAction(MaterialIcons::icon(icon, QColor(0xFF757575), 20), QLineEdit::LeadingPosition);
    *errorLabel = textLabel(QString(), QStringLiteral("color: #D32F2F; font-size: 12px;"),
                            objectName + QStringLiteral("Error"));
    (*errorLabel)->setContentsMargins(12, 4, 0, 0);
    (*errorLabel)->hide();
    return field;
}

QWidget *MerchantLoginPage::buildFields() {
    auto *fields = new QWidget;
    auto *column = new QVBoxLayout(fields);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    const QString labelStyle = QStringLiteral("font-size: 13px; font-weight: 600;");

    column->addWidget(textLabel(QStringLiteral("E-posta"), labelStyle));
    m_email = makeField(QStringLiteral("emailField"), QStringLiteral("mail_outline"), &m_emailError);
    m_email->setPlaceholderText(QStringLiteral("restoran@ornek.com"));
    // This is only a hint for input methods such as on-screen keyboards; it does not restrict what
    // can be typed.
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    column->addWidget(m_email);
    column->addWidget(m_emailError);
    column->addSpacing(10);

    column->addWidget(textLabel(QStringLiteral("Şifre"), labelStyle));
    m_password = makeField(QStringLiteral("passwordField"), QStringLiteral("lock_outline"),
                           &m_passwordError);
    m_password->setEchoMode(QLineEdit::Password);
    // The action is created with an empty icon; refreshColors assigns the eye icon that matches
    // the current hidden state.
    m_eye = m_password->addAction(QIcon(), QLineEdit::TrailingPosition);
    m_eye->setObjectName(QStringLiteral("passwordVisibilityToggle"));
    connect(m_eye, &QAction::triggered, this, &MerchantLoginPage::togglePasswordHidden);
    // Return in the password field submits the form; Return in the e-mail field does nothing.
    connect(m_password, &QLineEdit::returnPressed, this, [this] { _login(); });
    column->addWidget(m_password);
    column->addWidget(m_passwordError);
    column->addSpacing(8);

    m_remember = new QCheckBox(QStringLiteral("Beni hatırla (30 gün)"));
    m_remember->setObjectName(QStringLiteral("rememberMeCheckBox"));
    // _rememberMe starts true, so the box starts checked.
    m_remember->setChecked(_rememberMe);
    // Only the box's own state: the session is stored either way.
    connect(m_remember, &QCheckBox::toggled, this, [this](bool on) { _rememberMe = on; });
    column->addWidget(m_remember);
    return fields;
}

QWidget *MerchantLoginPage::buildSignInButton() {
    m_signIn = new QPushButton(QStringLiteral("Giriş Yap"));
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    m_signIn->setFixedHeight(50);
    m_signIn->setCursor(Qt::PointingHandCursor);
    // When disabled, the button keeps its background but its text turns transparent, so only child
    // widgets such as the spinner stay visible.
    m_signIn->setStyleSheet(QStringLiteral(
        "QPushButton#signInButton { background: #388E3C; color: white; border-radius: 12px;"
        " font-size: 16px; font-weight: 700; }"
        "QPushButton#signInButton:hover { background: #2E7D32; }"
        "QPushButton#signInButton:disabled { background: #388E3C; color: transparent; }"));
    // A layout inside the button lets the spinner sit centred over where the label is drawn.
    auto *inner = new QHBoxLayout(m_signIn);
    m_spinner = new CircularProgress(Qt::white, 20);
    m_spinner->setObjectName(QStringLiteral("signInSpinner"));
    m_spinner->hide();
    inner->addWidget(m_spinner, 0, Qt::AlignCenter);
    connect(m_signIn, &QPushButton::clicked, this, [this] { _login(); });
    return m_signIn;
}

QWidget *MerchantLoginPage::buildRegisterRow() {
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch(1);
    layout->addWidget(textLabel(QStringLiteral("Henüz hesabınız yok mu? "),
                                QStringLiteral("font-size: 14px;")));
    auto *link = new QPushButton(QStringLiteral("İşletme Olarak Kayıt Ol"));
    link->setObjectName(QStringLiteral("registerButton"));
    link->setCursor(Qt::PointingHandCursor);
    // min-width: 0 overrides the application sheet's 64-pixel minimum for QPushButton, so the link
    // hugs its text.
    link->setStyleSheet(QStringLiteral("QPushButton#registerButton { color: #388E3C; font-weight: "
                                       "700; font-size: 14px; padding: 6px 6px; min-width: 0; }"));
    connect(link, &QPushButton::clicked, this, &MerchantLoginPage::showRegistrationNotice);
    layout->addWidget(link);
    layout->addStretch(1);
    return row;
}

void MerchantLoginPage::showRegistrationNotice() {
    // When no Messenger is found for this widget, nothing is shown.
    if (Messenger *messenger = Messenger::of(this))
        messenger->showSnackBar(
            {QStringLiteral("İşletme kaydı bu sürümde henüz kullanılamıyor."), QColor(0xFF323232),
             QStringLiteral("info_outline"), 3000, std::nullopt});
}

void MerchantLoginPage::togglePasswordHidden() {
    // The flag is flipped first because refreshColors picks the eye icon from it.
    _obscurePassword = !_obscurePassword;
    m_password->setEchoMode(_obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    refreshColors();
}

void MerchantLoginPage::changeEvent(QEvent *event) {
    // The page refreshes before passing the event on. refreshColors itself skips the style sheet
    // when the mode is unchanged.
    if (event->type() == QEvent::PaletteChange) refreshColors();
    QWidget::changeEvent(event);
}

void MerchantLoginPage::refreshColors() {
    const AppTheme &theme = AppTheme::current();
    const bool dark = theme.mode == ThemeMode::Dark;
    // Open eye while the password is hidden, crossed eye while it is shown.
    m_eye->setIcon(MaterialIcons::icon(
        _obscurePassword ? QStringLiteral("visibility") : QStringLiteral("visibility_off"),
        QColor(0xFF757575), 20));
    // Setting the sheet raises a palette change itself: only a new mode may set it again.
    if (m_appliedMode == theme.mode) return;
    // m_appliedMode starts empty, so the first call always applies the sheet.
    m_appliedMode = theme.mode;
    // Light mode uses a fixed near-white page background rather than the theme's background
    // colour; dark mode uses the theme's.
    const QString background = dark ? theme.colors.background.name() : QStringLiteral("#FAFAFA");
    // In both modes the card's colour comes from the theme's surface colour.
    setStyleSheet(QStringLiteral("#merchantLoginPage { background: %1; }"
                                 "#loginCard { background: %2; border-radius: 16px; }")
                      .arg(background, theme.colors.surface.name()));
}
