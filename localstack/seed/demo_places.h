#pragma once
// Names, places and menus the demo data is drawn from (Istanbul's Anatolian side).

#include "simulator/geo.h"

#include <QString>
#include <vector>

namespace localstack::seed {

struct Neighbourhood {
    QString name;     // mahalle
    QString district; // ilçe
    geo::Point centre;
};

struct MenuItem {
    QString name;
    double price;
};

// The demo restaurant's door on Moda Caddesi, Kadıköy.
inline constexpr geo::Point kRestaurantPoint{40.988920, 29.026150};

const std::vector<Neighbourhood> &neighbourhoods();
const std::vector<QString> &streets();
const std::vector<QString> &firstNames();
const std::vector<QString> &lastNames();
const std::vector<MenuItem> &menu();
const std::vector<QString> &deliveryNotes();

} // namespace localstack::seed
