#pragma once
// Editing a stored import invoice before its NF-e is authorised: its dates, the values and taxes
// of its items as the user types them, its discount and AFRMM, the carrier and volumes, the
// observations and the import declaration. The header totals are summed again from the items
// (IPI whatever its situation, no ST computed: the stored ST totals are kept) and the total
// follows the shop's formula. Products, quantities, CFOPs, CSTs, stock, receivables and cash
// entries are not touched. The store is one operation over the invoice, its observation row and
// its items; an invoice that is not there is refused, and any failure writes nothing. No widgets.
#include <sales/invoices/rules/TributosImportacao.h>

#include <data/Contexto.h>
#include <data/Gravacao.h>

#include <QDate>
#include <QList>
#include <QString>

class RecordApi;

namespace vk::importacao {

// One stored item as the edit holds it: the first columns are shown only, the values edited.
struct ItemAlteravel {
    int control = 0, produto = 0;
    QString codBar, nome, cfop, cst;
    int adicao = 0, sequencia = 0;
    vk::Decimal quantidade;
    vk::Decimal unitario, subtotal, baseIcms, pIcms, vIcms, baseIpi, pIpi, vIpi, basePc, pPis, vPis, pCofins, vCofins, pII, vII;
    vk::Decimal frete, despAdu, seguro;
};

struct NotaAlteravel {
    int nroVen = 0, cliente = 0, integrador = 0, natureza = 0;
    QString cfopNat, nomCli, notaImpExp;
    QDate emissao, saida;
    QString horaSaida;
    // The header totals; vlrDes and afrmm are typed, baseIcmsSt and vlrIcmsSt are the stored ones.
    Totais totais;
    int transportador = 0;
    QString nomTra, endTra, cidTra, ufTra, freCta = QStringLiteral("1"), plaVei, ufVei, cnpjTra, ieTra, marca, especie;
    vk::Decimal quantidade, numero, pesoBruto, pesoLiquido;
    QString nroDi, localDesemb, ufDesemb;
    QDate dataDi, dataDesemb;
    QString via, intermediacao; // the list texts ("01 - Marítima", "2 - Imp. por conta e ordem"); empty: none
    QString observacao;
    QList<ItemAlteravel> itens;
};

// The stored invoice of that key (NRO_VEN, COD_CLI, INTEGRADOR), its observation row and its
// items in entry order; `achou` false when there is no such invoice.
NotaAlteravel leNotaImportacao(RecordApi& api, int nroVen, int cliente, int integrador, bool* achou = nullptr);

// The route and intermediation texts of the stored "01^2" (empty when a code is out of range).
QString viaDoCodigo(const QString& nomeResp);
QString intermediacaoDoCodigo(const QString& nomeResp);

// The header sums of every item, each addition rounded to 2 decimals (ArredondaCasas): products,
// ICMS base and value, PIS, COFINS, freight, insurance, customs expenses (VLR_OUT), IPI and II;
// then the total by the formula.
void recalcula(NotaAlteravel& n, const QString& formula);
// The total by the formula of edtNota_I_E_Tot_Nota, with the stored ST totals kept in it.
vk::Decimal somaTotalNota(const NotaAlteravel& n, const QString& formula);

// Stores the corrections in one operation; an invoice that is not there is refused
// ("Nota fiscal não localizada"), a value its column cannot take is refused naming the field,
// and any failure leaves the invoice as it was.
vk::Gravacao gravaAlteracaoImportacao(const Contexto& ctx, const NotaAlteravel& n);

} // namespace vk::importacao
