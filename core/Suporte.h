#pragma once
// The support service's contacts and programs: installation data in `vorlen.conf` beside the
// program ([suporte] site, telefones, whatsapp, teamviewer, ammy, anydesk). A contact that is not
// set is not shown anywhere: the program names no number of its own.
#include <QString>
#include <QStringList>

namespace vk::core {

QString configSuporte(const QString& chave, const QString& padrao = QString());
// The numbers of a contact key ("telefones", "whatsapp"): several separated by commas (a ";" starts
// a comment in the file).
QStringList contatosSuporte(const QString& chave);

} // namespace vk::core
