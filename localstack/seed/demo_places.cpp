/*
 * Holds the fixed lists the demo data draws from: neighbourhoods with a district and centre
 * coordinates, street names, first and last names, priced menu items and delivery notes. Each list
 * is a function-local static built on first call and kept for the program's lifetime. So the
 * returned references, and the element references that DemoRandom::pick hands out, stay valid.
 * Picks index by range(0, size - 1), so reordering, adding or removing an entry changes which
 * values every later seeded row gets.
 */
#include "seed/demo_places.h"

namespace localstack::seed {

const std::vector<Neighbourhood> &neighbourhoods() {
    // Each entry is a name, a district, then a centre as latitude and longitude in degrees.
    // orderRow places doors up to 0.4 km from a centre and writes the district into
    // customer_district.
    static const std::vector<Neighbourhood> list = {
        {QStringLiteral("Moda"), QStringLiteral("Kadıköy"), {40.982600, 29.025500}},
        {QStringLiteral("Caferağa"), QStringLiteral("Kadıköy"), {40.987700, 29.026000}},
        {QStringLiteral("Fenerbahçe"), QStringLiteral("Kadıköy"), {40.974000, 29.045000}},
        {QStringLiteral("Göztepe"), QStringLiteral("Kadıköy"), {40.977000, 29.062000}},
        {QStringLiteral("Caddebostan"), QStringLiteral("Kadıköy"), {40.964000, 29.063000}},
        {QStringLiteral("Koşuyolu"), QStringLiteral("Kadıköy"), {41.005000, 29.038000}},
        {QStringLiteral("Acıbadem"), QStringLiteral("Kadıköy"), {41.003000, 29.047000}},
        {QStringLiteral("Hasanpaşa"), QStringLiteral("Kadıköy"), {40.996000, 29.040000}},
        {QStringLiteral("Suadiye"), QStringLiteral("Kadıköy"), {40.960000, 29.080000}},
        {QStringLiteral("Altunizade"), QStringLiteral("Üsküdar"), {41.021000, 29.044000}},
        {QStringLiteral("Selimiye"), QStringLiteral("Üsküdar"), {41.007000, 29.017000}},
        {QStringLiteral("Kuzguncuk"), QStringLiteral("Üsküdar"), {41.037000, 29.032000}},
        {QStringLiteral("Atatürk"), QStringLiteral("Ataşehir"), {40.992000, 29.124000}},
        {QStringLiteral("İçerenköy"), QStringLiteral("Ataşehir"), {40.974000, 29.106000}},
        {QStringLiteral("Küçükyalı"), QStringLiteral("Maltepe"), {40.948000, 29.110000}},
    };
    return list;
}

const std::vector<QString> &streets() {
    // orderRow adds a house number from 1 to 120 and a flat from 1 to 12 to the street.
    static const std::vector<QString> list = {
        QStringLiteral("Moda Cad."),
        QStringLiteral("Bahariye Cad."),
        QStringLiteral("Bağdat Cad."),
        QStringLiteral("Kuşdili Cad."),
        QStringLiteral("Şair Nefi Sok."),
        QStringLiteral("Dr. Esat Işık Cad."),
        QStringLiteral("Fahrettin Kerim Gökay Cad."),
        QStringLiteral("Söğütlüçeşme Cad."),
        QStringLiteral("Nüzhetefendi Sok."),
        QStringLiteral("Tellalzade Sok."),
    };
    return list;
}

const std::vector<QString> &firstNames() {
    // Joined to a last name by a single space to form customer_name.
    static const std::vector<QString> list = {
        QStringLiteral("Ayşe"),    QStringLiteral("Fatma"), QStringLiteral("Ali"),
        QStringLiteral("Mustafa"), QStringLiteral("Selin"), QStringLiteral("Kerem"),
        QStringLiteral("Gizem"),   QStringLiteral("Oğuz"),  QStringLiteral("Merve"),
        QStringLiteral("Cem"),     QStringLiteral("Ece"),   QStringLiteral("Barış"),
        QStringLiteral("Şule"),    QStringLiteral("İlker"), QStringLiteral("Çağla"),
    };
    return list;
}

const std::vector<QString> &lastNames() {
    static const std::vector<QString> list = {
        QStringLiteral("Yılmaz"), QStringLiteral("Kaya"),  QStringLiteral("Demir"),
        QStringLiteral("Şahin"),  QStringLiteral("Çelik"), QStringLiteral("Yıldız"),
        QStringLiteral("Öztürk"), QStringLiteral("Aydın"), QStringLiteral("Özdemir"),
        QStringLiteral("Arslan"), QStringLiteral("Doğan"), QStringLiteral("Kılıç"),
    };
    return list;
}

const std::vector<MenuItem> &menu() {
    // Prices are per unit; orderItems multiplies them by a quantity of one to three, so one line
    // ranges from 35.0 to 960.0.
    static const std::vector<MenuItem> list = {
        {QStringLiteral("Adana Kebap"), 285.0},
        {QStringLiteral("Urfa Kebap"), 275.0},
        {QStringLiteral("İskender"), 320.0},
        {QStringLiteral("Lahmacun"), 85.0},
        {QStringLiteral("Kıymalı Pide"), 190.0},
        {QStringLiteral("Mercimek Çorbası"), 95.0},
        {QStringLiteral("Çoban Salata"), 110.0},
        {QStringLiteral("Ayran"), 35.0},
        {QStringLiteral("Şalgam"), 40.0},
        {QStringLiteral("Künefe"), 165.0},
        {QStringLiteral("Fıstıklı Baklava"), 210.0},
        {QStringLiteral("Tavuk Şiş"), 240.0},
    };
    return list;
}

const std::vector<QString> &deliveryNotes() {
    // The two empty QStrings mean a uniform pick gives no note two times in seven.
    static const std::vector<QString> list = {
        QString(),
        QString(),
        QStringLiteral("Zili çalmayın, bebek uyuyor"),
        QStringLiteral("Sıcak teslim edilmeli"),
        QStringLiteral("Paketlerden biri kırılacak eşya"),
        QStringLiteral("Kapıcıya bırakılabilir"),
        QStringLiteral("2. kat, daire 5"),
    };
    return list;
}

} // namespace localstack::seed
