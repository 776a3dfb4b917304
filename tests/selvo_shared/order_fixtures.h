/*
 * Gives order tests one full order as JSON. Every optional key is filled, the address holds an
 * explicit null apartment, one price is a real and one an integer, orderTime has six fractional
 * digits and no zone, and estimatedDeliveryTime ends in "Z", so readers meet each kind of value.
 */
#pragma once
// A complete order in the JSON form, for tests that change one key at a time.

#include "selvo_shared/json.h"

namespace fixtures {

inline selvo::Json orderJson() {
    return selvo::Json::parse(R"({
        "id": "ORD1738325109123",
        "platform": "trendyol",
        "customer": {
            "name": "Ayşe Yılmaz",
            "phone": "+90 532 123 45 67",
            "address": {
                "fullAddress": "Kadıköy Mah. Bahariye Cad. No:45 D:3",
                "district": "Kadıköy",
                "city": "İstanbul",
                "buildingNo": "45",
                "apartment": null,
                "floor": "3",
                "latitude": 40.9908,
                "longitude": 29.0251
            }
        },
        "items": [
            {"name": "Lahmacun", "quantity": 2, "price": 85.5, "note": "acısız"},
            {"name": "Ayran", "quantity": 1, "price": 20, "note": null}
        ],
        "totalAmount": 191.0,
        "status": "pickedUp",
        "orderTime": "2025-01-31T14:05:09.123456",
        "courierName": "Mehmet Kaya",
        "courierPhone": "+90 555 000 11 22",
        "specialNote": "Zili çalmayın",
        "type": "food",
        "priority": "high",
        "estimatedDeliveryTime": "2025-01-31T11:45:00.000Z",
        "deliveryLatitude": 40.99,
        "deliveryLongitude": 29.02,
        "deliveryLocation": "Bahariye Caddesi",
        "deliveryDistrict": "Kadıköy"
    })");
}

} // namespace fixtures
