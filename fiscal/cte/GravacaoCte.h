#pragma once
// A CT-e as typed in its entry window and its store: the service values and ICMS, the checks
// before the save and the save itself, ONE operation over the main, receivables and cash-book
// databases (the CTE row, its CTE_ITEM lines, the desk entry of kind 3, 4 or 9, the titles of a
// freight to be paid later, the cash-book posting of a freight paid at once): whole or absent.
#include <data/Gravacao.h>
#include <platform/db/Decimal.h>

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

struct Contexto;
class TdtmAplicativo;
class TfrmFuncoesAplicativo;

namespace vk::cte {

// A note carried (NF-e 55, paper note 1, producer's note 4 or declaration 0).
struct NotaCte {
    int modelo = 55;
    int numero = 0;
    int serie = 0;
    QDate data;
    QString cfop;  // digits
    QString chave; // digits
    vk::Decimal peso, vbc, vicms, vbcSt, vicmsSt, vprod, vtot;
};

struct UnidadeCte {
    int codigo = 0;
    QString descricao;
    vk::Decimal quantidade;
};

struct ParcelaCte {
    int numero = 0;
    QDate vencimento;
    vk::Decimal valor;
};

struct CteDigitado {
    int codEmp = 0; // 0: the logged-in company
    int codNat = 0;
    QString cfop;
    QDate dataEmi, dataPrev;
    QString horaEmi;
    int tipoServ = 0, tipoCte = 0, tomador = 0, formaPag = 0, quemPaga = 0;
    QString cteRef;
    QString ufIni, cidIni, ufFim, cidFim;
    int codRemet = 0, codDesti = 0, codExped = 0, codReceb = 0;
    bool comExpedidor = false, comRecebedor = false;
    QString nomeRemet, nomeDesti; // the names the lists show
    int codMotor = 0, codVen = 0;
    vk::Decimal comVen;
    QString emailCte, prodPredom, outrasCarac;
    vk::Decimal vlrTotMerc;
    vk::Decimal vlrPesFrt, vlrFre, vlrSeg, vlrOut, vlrSecCat, vlrDesp, vlrPedg, vlrDesc;
    vk::Decimal vlrTotServ, vlrARec;
    int cstIcms = 0;
    vk::Decimal aliqBaseIcms{100}, vlrBcIcms, aliqIcms, vlrIcms;
    int veiculos[4] = {0, 0, 0, 0};
    QString nomeSeg, nApol;
    vk::Decimal vlrApol;
    int respSeguro = 0;
    QString adcTrans, adcServ, nomFunc, cidOriCalcFre, cidDestCalcFre;
    bool retiraNoDestino = false;
    QString detRetirada;
    QString obs;
    QList<NotaCte> notas;
    QList<UnidadeCte> unidades;
    // Titles of a FOB freight.
    QDate primeiroVencimento;
    int vezes = 1;
    // Cash-book posting of a CIF freight (the panel shown with the book's setting on).
    bool lancaCaixaGeral = false;
    QString planoContas;
    int contaDinheiro = 0;
};

// The service total: insurance + freight + SEC/CAT + dispatch + toll + others - discount, to the
// cent; the freight by weight apart. Sets the value to be received by the payment form.
void calculaTotal(CteDigitado& c);
// The ICMS base and value of CST 0, 20, 60 and 90; the other CST zero them and the base's
// percentage.
void calculaIcms(CteDigitado& c);
// n instalments of the total, the last taking the rest, due on the first date plus i - 1 months.
QList<ParcelaCte> parcelasCte(const vk::Decimal& total, int n, const QDate& primeiro);

// The rejected fields, in their order, empty when the CT-e may be saved (the totals and ICMS
// worked out first). `empresaVisivel`: the company list is shown.
QStringList validaCte(CteDigitado& c, bool empresaVisivel);

// The insurance of the last CT-e (name, policy, responsible, insured value), proposed to the next.
void seguroProposto(TdtmAplicativo& aplicativo, CteDigitado& c);

struct CteGravado : vk::Gravacao {
    using vk::Gravacao::Gravacao;
    int codigo = 0;
};

// Stores a new CT-e: its code from GERA_CODIGO_CTE, the series and company given, the CST 103
// outside the normal tax regime. Nothing is written unless every write and commit succeeds.
CteGravado GravaCte(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const CteDigitado& c, int serie, const QString& empresa,
                    bool regimeNormal);

inline const QString kCteComParcelaRecebida =
    QString::fromUtf8("CTE com parcela recebida, estorne o recebimento antes de eliminar.");

// Deletes a stored CT-e whole, once the emitter let it go (never sent, or cancelled): the reversal
// of exactly the desk and cash-book entries its save posted (kind 5 and the book for a CIF freight,
// 6 for FOB, 9 for the others), its titles, lines and row, and, with `devolveNumero` (it never
// reached the authority), its fiscal number given back. A CT-e with an instalment received is
// kept. ONE operation over the main, receivables and cash-book databases.
vk::Gravacao EliminaCte(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, int codigo, bool devolveNumero);

} // namespace vk::cte
