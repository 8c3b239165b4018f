#pragma once
// The SPED settings as the writers read them: keys "s_p_c_..." of the settings store and the
// desk fiscal printers of EFD_PC_ECF. Read whole, checked whole (each refusal names its field)
// and saved whole in one operation: every key and the printers are kept together or not at all.
#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <QDate>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

namespace vk::efd {

// One desk fiscal printer as typed: its number, model and serial.
struct ImpressoraEcf {
    QString numero, modelo, serie;
};

struct ConfigEfd {
    // Every single key, as the controls show it (check boxes and radios "SIM"/"NAO").
    QMap<QString, QString> chaves;
    QString pasta; // s_p_c_PathFile1 + s_p_c_PathFile2
    QString email; // s_p_c_EmailCtb1 + s_p_c_EmailCtb2
    // The four CFOP lists (long settings), by key.
    QMap<QString, QString> memos;
    QVector<ImpressoraEcf> impressoras;

    QString valor(const char* chave) const { return chaves.value(QLatin1String(chave)); }
    bool marcado(const char* chave) const { return valor(chave) == QLatin1String("SIM"); }
};

// The single keys the window edits, in order (the split keys, the memos and the derived
// s_p_c_Tipo_de_Saida apart).
const QStringList& chavesConfigEfd();
const QStringList& memosConfigEfd();
// The check boxes and radio buttons among the keys ("SIM"/"NAO").
bool chaveMarcavel(const QString& chave);

// The longest folder and e-mail (two keys of 50), ECF model and ECF serial (EFD_PC_ECF's
// columns; the serial as wide as REDUCAOZ.NRO_SERIE).
constexpr int kTamanhoDuasChaves = 100;
constexpr int kTamanhoModeloEcf = 30;
constexpr int kTamanhoSerieEcf = 20;
// A state's revenue code of an obligation (COD_REC of E116 and E250).
constexpr int kTamanhoCodigoReceita = 20;

// Reads the settings and the printers (ordered by number). A key never saved reads empty, and
// the two layout versions, when empty, are those in force for the period that starts in the
// month of `hoje`.
ConfigEfd leConfigEfd(const Contexto& ctx, const QDate& hoje = QDate::currentDate());

// The first bad input, named by its field's caption; empty when everything may be saved.
QString validaConfigEfd(const ConfigEfd& c);

// s_p_c_Tipo_de_Saida: "02" when the incidence begins with "1", otherwise "01".
QString tipoDeSaida(const QString& incidencia);

// Saves every key (the increment "0" while its box is clear, the split keys, the derived key)
// and replaces the printers (rows with an empty column dropped, model and serial upper-cased),
// all in one operation. Refuses bad input with validaConfigEfd's message, saving nothing.
vk::Gravacao gravaConfigEfd(const Contexto& ctx, const ConfigEfd& c);

} // namespace vk::efd
