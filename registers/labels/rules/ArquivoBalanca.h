#pragma once
// The scale export: the product files the scale makers' loading programs read (fixed-width
// text for Filizola, Toledo and Urano, a spreadsheet for Micheletti Prima) and the settings
// file configBalanca.ini of the workstation. A wrong digit here is a wrong price at the
// counter: every width is checked before a file is touched, and a product whose code, price or
// validity does not fit its field is left out and named, never cut into another number.
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

class TdtmAplicativo;

namespace vk::balanca {

// configBalanca.ini read and written as plain INI: sections and keys as they are, every value
// a text (empty when absent), Windows-1252, CR LF.
class ConfigBalanca {
public:
    static QString arquivoPadrao(); // configBalanca.ini in the program folder
    void le(const QString& arquivo);
    void grava(const QString& arquivo) const;
    QString valor(const QString& secao, const QString& chave) const;
    void define(const QString& secao, const QString& chave, const QString& valor);
    const QMap<QString, QMap<QString, QString>>& secoes() const { return m_secoes; }

private:
    QMap<QString, QMap<QString, QString>> m_secoes;
    QMap<QString, QStringList> m_ordem; // keys in the file's order
    QStringList m_ordemSecoes;
};

inline const QString kSecaoFilizola = QStringLiteral("CONFIG BALANCA");
inline const QString kSecaoToledo = QStringLiteral("CONFIG BALANCA_T");
inline const QString kSecaoUrano = QStringLiteral("CONFIG BALANCA_U");

enum class Fabricante { Filizola, Toledo, Urano };

// A stop before anything is written: a width that is not a whole number, a folder missing.
class ErroBalanca : public std::runtime_error {
public:
    explicit ErroBalanca(const QString& m) : std::runtime_error(m.toStdString()), m_mensagem(m) {}
    const QString& mensagem() const { return m_mensagem; }

private:
    QString m_mensagem;
};

struct ProdutoBalanca {
    int codigo = 0;
    QString barras, nome, apelido, unidade;
    int garantia = 0;
    vk::Decimal venda, promocao;
    QString controlaPeriodo;
    QDate inicioPromocao, fimPromocao;
};

// The scale's code: the barcode's digits when there are 1 to 6 of them; -1 otherwise.
qint64 pluDe(const QString& barras);
// The promotion price when there is one in force today (always without period control,
// within its days with it), else the sale price.
vk::Decimal precoExportado(const ProdutoBalanca& p, const QDate& hoje);

struct ResultadoBalanca {
    int exportados = 0;
    QStringList deixados; // "code - name (reason)" of the products that did not fit
    QStringList arquivos; // the final files written
};

// Exports the products (active and marked for the scale) to the maker's files in the folder of
// its settings: each file is written under its name + "1", then replaces the final file in one
// step (the scale program may read it at any moment). `progresso` sees each product.
ResultadoBalanca exportaTexto(TdtmAplicativo& api, Fabricante fabricante, const ConfigBalanca& config, const QDate& hoje,
                              const std::function<void(const ProdutoBalanca&)>& progresso = {});
// The Micheletti Prima sheet: its rows as (value, type) pairs for the reports' spreadsheet
// export, the titles first, then each product whose barcode gives a PLU.
struct PlanilhaMicheletti {
    QList<QStringList> linhas;
    int exportados = 0;
};
PlanilhaMicheletti planilhaMicheletti(TdtmAplicativo& api, const QDate& hoje,
                                      const std::function<void(const ProdutoBalanca&)>& progresso = {});

// The closing message: "Envio de arquivos concluído." and the products left out.
QString mensagemFinal(const ResultadoBalanca& r);

} // namespace vk::balanca
