#pragma once
// A header's amount split over its items to the cent (freight, insurance, discount, other
// expenses over the items' values).
#include <platform/db/Decimal.h>

#include <QList>

// A total split to the cent in proportion to weights (a weight not above 0 takes nothing): each
// share is its exact part cut to the cent, and the cents the cuts left go one each to the
// largest remainders (of equal ones, the later first, as the last item always took the rest). No share has another sign than the total,
// none is off its exact part by a cent or more, and the shares add up to the total rounded to
// the cent. No weight above 0: every share is 0.
QList<vk::Decimal> RateiaCentavos(const vk::Decimal& total, const QList<vk::Decimal>& pesos);
