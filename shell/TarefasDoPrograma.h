#pragma once
// The day's jobs the program installs over its modules at its start (and takes back at its
// close): the SPED inventory reminder, the expiry of loyalty points and the posting of recurring
// payables. The jobs themselves run in TarefasDoDia.
#include <QDate>
#include <QString>

class ConfigGeralStore;
class TdtmAplicativo;

void InstalaTarefasDoDia();
void RemoveTarefasDoDia();

// The SPED inventory reminder: with the SPED on (s_p_c_Habilitado), in January and February,
// while the inventory of 31/12 of the year before is not recorded (MERCADORIAS_INVENTARIO rows
// of that year summing nothing), the text that tells where to record it; else empty.
QString LembreteInventarioSped(ConfigGeralStore& config, TdtmAplicativo& principal, const QDate& hoje);
