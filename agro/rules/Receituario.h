#pragma once
// The agronomic prescriptions without windows: the shop's settings row (CONFIGRECEITA), the
// invoice items a prescription is written from and the lines built from them, their checks, the
// area to treat, the number range, and the stores (a prescription, its delete, the invoice
// number stored back on it). Every store is one operation: all of it, or nothing.
#include <data/Contexto.h>
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

class RecordApi;

namespace vk::agro {

// The one settings row; an empty table reads as zeros and empty texts.
struct ConfigReceita {
    int nroItens = 0;
    QString serieArt;
    int artIni = 0;
    int artFin = 0;
    int artAtual = 0;
    QString regSaa;
    QString serieArt2;
    QString modeloRec;
    QString logoRec;
};
ConfigReceita leConfigReceita(RecordApi& api);
// The first settings row that meets a condition of the code's own ("ART_ATUAL > 0").
ConfigReceita leConfigReceitaOnde(RecordApi& api, const QString& condicao);

// The warning of the range for the number the next prescription takes (empty: none).
QString avisoFaixaArt(int artAtual, int artFin);
inline const QString kSemNumeroArt = QString::fromUtf8("Não há mais números de ART disponível...");
inline const QString kUltimoNumeroArt = QString::fromUtf8("Esta sendo utilizado o último número de ART disponível...");

// One item of the chosen invoice with its product's prescription data.
struct ItemNotaReceita {
    int codMer = 0;
    QString nomMer; // at most 40 characters
    vk::Decimal subTot;
    bool gera = false;
    int codCli = 0;
    vk::Decimal qtdMer;
    bool imprimiu = false; // a prescription of the invoice already holds the product
    vk::Decimal qtdPHec;
    QString cultura;
    QString codProMapa;
    int codDiag = 0, codCult = 0, codUniA = 0, codUniV = 0;
    bool temCadRec = false; // the product has a RECEITUARIO row
};
inline const QString kJaImpresso = QString::fromUtf8("Receituário já impresso");
inline const QString kNaoImpressa = QString::fromUtf8("Não impressa");

// A product's prescription data copied into an item (temCadRec says whether it has any).
void carregaDadosReceituario(RecordApi& api, ItemNotaReceita& item);
// The items of an invoice (sale number and integrator), in the order read, with their products'
// names and prescription data and whether a prescription of the invoice (by its number or its
// sale) already holds the product.
QList<ItemNotaReceita> itensDaNota(RecordApi& api, int nroVen, int integrador, int nroNota, int codCli);

// One line of the prescription being written.
struct LinhaReceita {
    int codMer = 0;
    QString nomMer;
    int codCli = 0;
    vk::Decimal areaTra;
    vk::Decimal qtdRec;
    QString modalidade;
    QString obs1, obs2, obs3;
    QString codProMapa;
    int codDiag = 0, codCult = 0, codUniA = 0, codUniV = 0;
    QString cultura;
    QString diagnostico;
};

// The reference lists the lines are built and checked with.
struct ListasReceita {
    QMap<int, QString> diagnosticos; // cod_diag -> nom_diag
    QMap<int, QString> culturas;     // cod_cul -> nom_cul
    QSet<int> unidadesArea;
    QSet<int> unidadesVenda;
};

// The area a quantity treats at a dose per hectare, to one decimal (ties to even); 0 without a dose.
vk::Decimal areaATratar(const vk::Decimal& quantidade, const vk::Decimal& dosePorHectare);
// The reasons a line is refused (empty: accepted).
QStringList conferenciaLinha(const LinhaReceita& linha, const ListasReceita& listas);

// The walk from the items to the lines: `rejeitados` (a line refused) or `mensagem` (too many
// lines, none at all) stop it and keep the wizard on the items.
struct MontagemLinhas {
    QList<LinhaReceita> linhas;
    QStringList rejeitados;
    QString mensagem;
    bool ok() const { return rejeitados.isEmpty() && mensagem.isEmpty(); }
};
MontagemLinhas montaLinhas(const QList<ItemNotaReceita>& itens, int nroItens, const ListasReceita& listas);
inline const QString kItensDemais = QStringLiteral("Quantidade de itens maior que o permitido");
inline const QString kSemItens = QString::fromUtf8("Não há itens para gerar a receita");

// What the save writes.
struct ReceitaParaGravar {
    int nroVenNota = 0;
    int nroNota = 0;
    QDate data;
    int codCli = 0;
    QString nomCli;
    int codTec = 0;
    int codLogr = 0;
    bool somenteBaixa = false; // stock write-off only: no number of the range
    QList<LinhaReceita> linhas;
};
// The save's checks on what the window holds, in the order they are shown; `artAtual` and
// `artFin` as the window read them.
QStringList conferenciaReceita(const ReceitaParaGravar& r, int artAtual, int artFin);

struct ResultadoReceita {
    vk::Gravacao gravacao;
    QStringList rejeitados; // refused before anything was written (the range read at the save)
    int nroRec = 0;
    int nroArt = 0;
    bool gravada() const { return rejeitados.isEmpty() && gravacao.gravou(); }
};
// Stores a prescription in one operation: the settings row locked and read again (another
// workstation's save waited for), the range checked on that value, the RECEITA row, its
// ITENSRECEITA rows, the number advanced unless write-off only, the street type kept for next time.
ResultadoReceita gravaReceita(const Contexto& ctx, const ReceitaParaGravar& r);
// Deletes a prescription and its lines in one operation.
vk::Gravacao eliminaReceita(const Contexto& ctx, int nroRec);
// The invoice number of a sale read back and stored on the prescription, in one operation.
// `numero` receives it, -1 when the invoice is not found (then nothing is written).
vk::Gravacao gravaNumeroNota(const Contexto& ctx, int nroVenNota, int codCli, int nroRec, int* numero);

// The settings of the settings window.
struct AjustesReceita {
    QString pastaSiga;       // edtPathSiga_rec (long value)
    bool doisDiagnosticos = false; // Receita_2_Diagnostic
    QString textoArtTrt;     // Rec_text_Art_trt
};
AjustesReceita leAjustesReceita(const Contexto& ctx);
// The settings row (inserted when the table is empty) and the three settings, in one operation.
vk::Gravacao gravaConfigReceita(const Contexto& ctx, const ConfigReceita& c, const AjustesReceita& a);
// "02 - Modelo ..." -> "02".
QString modeloDoTexto(const QString& texto);

} // namespace vk::agro
