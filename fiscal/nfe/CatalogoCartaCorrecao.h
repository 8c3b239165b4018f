#pragma once
// The catalogue of the NF-e fields a correction letter may correct (457 fields of the NF-e
// layout in 75 groups), kept as text lines of five name="value" attributes.
#include <QString>
#include <QStringList>

namespace vk::nfe {

struct CampoCarta {
    QString grupo, campo, descricao;
};

QStringList linhasCatalogoCarta();
// A line cut at "=" and at double quotes: the group after the second "=", the field after the
// third, the description after the fourth. False when the field comes out empty.
bool lerLinhaCatalogo(const QString& linha, CampoCarta& campo);

} // namespace vk::nfe
