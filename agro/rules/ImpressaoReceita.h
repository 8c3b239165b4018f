#pragma once
// What a printed prescription shows, read and decided without windows: the technician and his
// titles, the prescription number as printed, the customer (active ones only), the shop, the
// date line and at most three lines with the product's prescription data. The page layouts
// that draw it live in the window floor (agro/PaginasReceita).
#include <data/Contexto.h>
#include <platform/db/Decimal.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vk::agro {

// One printed line: the prescription line with its product's prescription data.
struct LinhaReceitaImpressa {
    QString cultura;
    vk::Decimal area;
    QString unidadeArea; // model "01": the area unit's name ("hectares" when unknown)
    QString diagnostico; // model "01": as the two-diagnosis option says
    QString diagnosticoLinha; // DIAGNOSTICO_I (model "02")
    QString produto;
    vk::Decimal quantidade;
    QString unidadeVenda;    // UNI_MER of the product
    QString dosagem, carencia, epoca1, epoca2, epoca3, equipamento, fitotoxidade, toxidade, modalidade;
    QString orientacao, observacao;
    QStringList obsProduto; // OBS1..OBS4
    QStringList obsLinha;   // OBS_1..OBS_3
};

struct ReceitaImpressa {
    QString modelo; // "01", "02"; anything else prints nothing
    // Technician
    QString tituloProfissao, tituloRegistro;
    QString nomeTec, registroTec, cpfTec, enderecoTec, cidadeTec;
    // The two link labels: model "01" (both pages) and model "02".
    QString rotuloVinculo01, rotuloVinculo02;
    // Header fields (empty when no line has prescription data)
    QString numero, serieArt, nroNota;
    QString serieArt2, logo; // model "02"
    QString clienteNome, clienteLocal, clienteMunicipio;
    QString linhaData;
    // Shop letterhead (model "02")
    QString empNome, empEndereco, empBairro, empCidadeUf, empCep, empCnpj, empIe, empFone, empEmail, empFax;
    QList<LinhaReceitaImpressa> linhas; // at most three
    QStringList vias{QString::fromUtf8("1ª Via - Arquivo"), QString::fromUtf8("2ª Via - Cliente")};
};

// "br12345678901" with 57 -> "br123456RA000057"; a series not beginning with "BR" -> "57".
QString numeroReceitaImpresso(const QString& serieArt, int nroArt);
QString tituloProfissao(const QString& tipProf);
QString tituloRegistro(const QString& tipProf);
// "Vinculada à " + the setting + " nº :", or the layout's own label when the setting is empty.
QString rotuloVinculo(const QString& textoArtTrt, const QString& proprio);
// A text box prints at 6 points, at 4 when its text has more than four lines.
int pontosCaixaTexto(const QString& texto);
// The diagnosis of model "01".
QString diagnosticoImpresso(bool doisDiagnosticos, const QString& diagnosticoLinha, const QString& diagnosticoProduto);

// Reads one prescription for printing: the print query on the main connection, the settings row
// whose ART_ATUAL is above 0, the technician, the active customer and the shop. `unidadesArea`
// names the area units by code.
ReceitaImpressa leReceitaImpressa(const Contexto& ctx, int nroRec, bool doisDiagnosticos, const QString& textoArtTrt,
                                  const QMap<int, QString>& unidadesArea);

} // namespace vk::agro
