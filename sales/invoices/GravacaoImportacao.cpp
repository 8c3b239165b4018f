/*
 * Prepares, checks and stores import and export invoices. Installments come from geraParcelas, and
 * verificaNota returns the messages that keep an invoice from going on, correcting the last
 * installment when the sum is off. gravaImportacao then takes its numbers, inserts some rows at
 * once and queues the rest in one NotaInteira, which escreveNota writes just before the commit.
 * All of it runs in one Operacao, so rows, stock, titles and cash entries share one outcome. The
 * caller runs verificaNota first, because gravaImportacao itself repeats just the CFOP check and
 * adds a length check on the complements.
 */
#include "GravacaoImportacao.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/ValueCheck.h>
#include <platform/db/Query.h>
#include <sales/invoices/escrita/EscritaNota.h>
#include <sales/invoices/rules/RegistroNota.h>

namespace vk::importacao {

using vk::Decimal;
using vk::frente::Parcela;

namespace {

// Installment amounts and the sums compared with them all pass through this rounding, so the
// equality test in verificaNota compares like with like.
Decimal r5(const Decimal& v)
{
    return ArredondaCasasRegra5(2, v);
}
// Firebird reads a date with slashes as month/day/year, so 5 March 2024 has to go as 03/05/2024.
// An invalid date becomes empty text.
QString mda(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}
QString n(qint64 v)
{
    return QString::number(v);
}
QString dz(const Decimal& v)
{
    return v.toString();
}
// Without a configuration store every switch reads as off, so gravaImportacao then writes no desk
// entry, no cash-book entry and no paid title for a cash sale.
bool ligado(ConfigGeralStore* c, const char* chave)
{
    return c && TextoParaBooleano(c->Busca_Valor_Referencia(QLatin1String(chave)));
}
QString cfg(ConfigGeralStore* c, const char* chave)
{
    return c ? c->Busca_Valor_Referencia(QLatin1String(chave)) : QString();
}
// Lets a CFOP be compared however it was typed: "3.102" and "3102" both give "3102". Text without
// digits gives an empty string, which callers must test before taking the first character.
QString digitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

} // namespace

// The text is stored in the header's NROTITULO, which the deletion in ExclusaoNota.h reads back as
// the payment kind, so a reworded text would no longer match the invoices already stored. Outras
// leaves the switch and takes the final return.
QString textoPagamento(Pagamento p)
{
    switch (p) {
    case Pagamento::AVista: return QStringLiteral("VENDA A VISTA");
    case Pagamento::APrazo: return QStringLiteral("VENDA A PRAZO");
    case Pagamento::Outras: break;
    }
    return QStringLiteral("OUTRAS OPERACOES");
}

// The two leading digits are data, not decoration: verificaNota reads them as a number from 1 to
// 10 and codigoViaIntermediacao stores them. A new entry needs the same two-digit prefix and a
// wider range in verificaNota.
QStringList viasTransporte()
{
    return {QStringLiteral("01 - Marítima"),  QStringLiteral("02 - Fluvial"),       QStringLiteral("03 - Lacustre"),
            QStringLiteral("04 - Aérea"),     QStringLiteral("05 - Postal"),        QStringLiteral("06 - Ferroviária"),
            QStringLiteral("07 - Rodoviária"), QStringLiteral("08 - Conduto"),      QStringLiteral("09 - Meios próprios"),
            QStringLiteral("10 - Entrada/Saida ficta")};
}

// Here the code is the single first character, checked as 1 to 3 by verificaNota.
QStringList tiposIntermediacao()
{
    return {QStringLiteral("1 - Imp. por conta própria"), QStringLiteral("2 - Imp. por conta e ordem"), QStringLiteral("3 - Imp. por encomenda")};
}

// Packs both choices into one text, which gravaImportacao stores in NOME_RESP: "07 - Rodoviária"
// with "2 - Imp. por conta e ordem" gives "07^2". It cuts by position and checks nothing, so the
// range tests in verificaNota have to come first.
QString codigoViaIntermediacao(const QString& via, const QString& intermediacao)
{
    return via.left(2) + QLatin1Char('^') + intermediacao.left(1);
}

// Splits what is left after the down payment into equal amounts and lets the last installment
// absorb the rounding. For 100.00 in 3 times without a down payment, the first two are 33.33 and
// the last is 100.00 - 66.66 = 33.34. Zero or negative times give an empty list.
QList<Parcela> geraParcelas(const Decimal& total, const Decimal& entrada, int vezes, int periodo, const QDate& emissao)
{
    QList<Parcela> r;
    if (vezes <= 0) return r;
    const Decimal valor = entrada > Decimal() ? r5(total - entrada) : total;
    const Decimal cada = r5(valor.divide(Decimal(vezes), 10));
    Decimal soma;
    for (int i = 0; i < vezes; ++i) {
        Parcela p;
        // A down payment counts as installment 1, so the generated ones then start at 2: three
        // times with a down payment are numbered 2, 3 and 4.
        p.numero = (entrada > Decimal() ? 2 : 1) + i;
        // The first due date is one whole period after the issue, so a period of 30 gives 30, 60
        // and 90 days. The product is computed in 64 bits so a large period cannot overflow an
        // int.
        p.vencimento = emissao.addDays(qint64(periodo) * (i + 1));
        p.valor = i + 1 < vezes ? cada : r5(valor - soma);
        soma = soma + p.valor;
        r << p;
    }
    return r;
}

// The first digit of the nature's CFOP sets the kind that the items are compared with. When that
// digit is neither 3 nor 7 there is nothing to compare with, so the function returns that single
// message at once. An empty list means the CFOPs agree.
QStringList verificaCfops(const NotaImportacao& nota)
{
    // An import's nature and items go out with CFOP 3..., an export's with 7...: a domestic one
    // would be issued as an import (its declaration, tpNF, idDest 3) with a CFOP the authority
    // refuses.
    QStringList m;
    const QString cfop = digitos(nota.cfopNat);
    // The empty case needs its own branch, since at(0) on an empty string is out of range. The
    // null character it yields matches neither 3 nor 7 and so is refused below.
    const QChar tipo = cfop.isEmpty() ? QChar() : cfop.at(0);
    if (tipo != QLatin1Char('3') && tipo != QLatin1Char('7')) {
        m << QString::fromUtf8("Natureza da operação: o CFOP %1 não é de importação (3...) nem de exportação (7...).").arg(nota.cfopNat.trimmed());
        return m;
    }
    int numero = 0;
    for (const ItemImportacao& i : nota.itens) {
        if (i.produto <= 0) continue;
        // Counts just the items with a product, as gravaImportacao does for CONTROL and NRO_ITEM,
        // so the number in a message is the item's number on the stored invoice.
        ++numero;
        const QString c = digitos(i.cfop);
        // An item with no digits in its CFOP passes this test. The texts go in through one arg
        // call with several values, so a percent sign and digit inside a product name is not taken
        // for a placeholder.
        if (!c.isEmpty() && c.at(0) != tipo)
            m << QString::fromUtf8("CFOP do item %1 (%2): %3 não é de %4 (%5...), como a natureza da operação %6.")
                     .arg(numero)
                     .arg(i.nome.trimmed().isEmpty() ? QStringLiteral("produto %1").arg(i.produto) : i.nome.trimmed(), i.cfop.trimmed(), tipo == QLatin1Char('3') ? QString::fromUtf8("importação") : QString::fromUtf8("exportação"),
                          QString(tipo), nota.cfopNat.trimmed());
    }
    return m;
}

// Returns all the messages together instead of stopping at the first, and an empty list lets the
// invoice go on. The invoice is taken by reference because the last installment may be changed
// here.
QStringList verificaNota(NotaImportacao& nota)
{
    QStringList m;
    const Decimal total = nota.totais.vlrTot;
    if (nota.forma == Pagamento::APrazo) {
        const Decimal valor = r5(total - nota.entrada);
        // Each missing figure gets its own message, and the sum is compared when all three are
        // present, as otherwise the installments would be reported as wrong for a cause already
        // named.
        const bool valorOk = valor > Decimal(), vezesOk = nota.parcelasDigitadas > 0, periodoOk = nota.periodo > 0;
        if (!valorOk) m << QStringLiteral("Valor parcelado incorreto.");
        if (!vezesOk) m << QString::fromUtf8("Número de parcelas não informado.");
        if (!periodoOk) m << QString::fromUtf8("Período de dias não informado.");
        if (valorOk && vezesOk && periodoOk) {
            // Two running figures over the same list: resto ends as what is still uncovered,
            // negative when the installments exceed the value, and soma as their total.
            Decimal resto = valor, soma;
            for (const Parcela& p : nota.parcelas) {
                resto = r5(resto - p.valor);
                soma = r5(p.valor + soma);
            }
            if (soma != valor) {
                if (!soma.isZero() && !nota.parcelas.isEmpty()) {
                    // The difference goes to the last installment and the message is still
                    // returned, so the user sees the corrected list before storing. With 100.00 to
                    // split and 50.00 + 40.00 typed, resto is 10.00 and the last becomes 50.00; a
                    // second call then finds the sum equal and adds no message.
                    nota.parcelas.last().valor = r5(resto + nota.parcelas.last().valor);
                    m << QString::fromUtf8("A soma das parcelas não fecha com o valor total da nota.");
                } else {
                    m << QString::fromUtf8("As parcelas não foram geradas.");
                }
            }
        }
    }
    m << verificaCfops(nota);
    if (!nota.importacao()) {
        // For an export the exportador field stands for the delivery data, so zero is reported as
        // missing delivery, and the declaration, transport and intermediation tests do not apply.
        if (nota.exportador == 0) m << QString::fromUtf8("Dados de entrega não informado.");
    } else {
        // Ten characters is also what gravaImportacao keeps of the declaration number, so a
        // shorter one counts as incomplete.
        if (nota.nroDi.trimmed().size() < 10 || nota.localDesemb.trimmed().isEmpty() || nota.ufDesemb.trimmed().isEmpty() ||
            nota.fabricante == 0 || nota.exportador == 0)
            m << QString::fromUtf8("Dados de DI e ADI estão incompletos.");
        // An empty choice converts to 0 and falls outside the range, so nothing chosen and a wrong
        // choice are refused by the same test.
        const int via = digitos(nota.via.left(2)).toInt();
        if (via < 1 || via > 10) m << QString::fromUtf8("Tipo de via de transporte inválido.");
        const int inter = digitos(nota.intermediacao.left(1)).toInt();
        if (inter < 1 || inter > 3) m << QString::fromUtf8("Tipo de intermediação inválido.");
    }
    return m;
}

// Returns the first number of a block of quantos consecutive SERIALNUMBER controls; the caller
// counts up from it. Asking for none returns 0 and leaves the generator alone. A Firebird
// generator is not undone by a rollback, so an invoice that fails leaves a gap in the numbers,
// which is harmless to uniqueness.
int reservaControlesSerial(RecordApi& api, int quantos)
{
    if (quantos <= 0) return 0;
    // Other writers still take the highest plus one: the generator moves past them, and the
    // block is taken in one step, so another workstation's block never overlaps it.
    vk::db::Query q(api.mainDb, QStringLiteral("SELECT (SELECT COALESCE(MAX(CONTROL), 0) FROM SERIALNUMBER), GEN_ID(GERA_CODIGO_SERIAL, 0) FROM RDB$DATABASE"), {});
    q.Open();
    const qint64 maior = q.Fields(0).AsInteger(), atual = q.Fields(1).AsInteger();
    // The step covers the gap up to the highest stored control plus the block itself. With 120
    // stored, the generator at 100 and 3 wanted, the step is 23, the generator reaches 123 and the
    // block is 121 to 123. With the generator already at 130, the step is 3 and the block is 131
    // to 133.
    const qint64 passo = quantos + (maior > atual ? maior - atual : 0);
    vk::db::Query g(api.mainDb, QStringLiteral("SELECT GEN_ID(GERA_CODIGO_SERIAL, CAST(:d AS INTEGER)) FROM RDB$DATABASE"), {{QStringLiteral("d"), passo}});
    g.Open();
    return int(g.Fields(0).AsInteger() - quantos + 1);
}

int proximoControleSerial(RecordApi& api)
{
    return reservaControlesSerial(api, 1);
}

// On success the answer carries nroVen and integrador, the pair that identifies the invoice on its
// rows. On a refusal or failure it carries the message and those two are not filled in. The time
// passed in serves to derive integrador.
vk::notas::NotaGravada gravaImportacao(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const NotaImportacao& nota, const QTime& agora)
{
    vk::notas::NotaGravada r;
    // Both refusals come before the operation opens, so a refused invoice uses up no generator
    // number. The cast assigns just the base part of the answer, which holds the outcome and its
    // message.
    if (const QStringList cfops = verificaCfops(nota); !cfops.isEmpty()) {
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(cfops.join(QLatin1Char('\n')));
        return r;
    }
    // A complement longer than its column is refused naming the item, never cut.
    {
        // The complement is later stored in LINHA_LIVRE1 at full length, while many other texts
        // are cut with left(), so its length has to be settled here.
        QList<QVariantMap> itens;
        for (const ItemImportacao& it : nota.itens)
            itens << QVariantMap{{QStringLiteral("COD_MER"), it.produto}, {QStringLiteral("LINHA_LIVRE1"), it.complemento},
                                 {QStringLiteral("nome_Mercadoria"), it.nome}};
        if (const QStringList longos = vk::notas::complementosLongos(itens); !longos.isEmpty()) {
            static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(longos.join(QLatin1Char('\n')));
            return r;
        }
    }
    ConfigGeralStore* config = ctx.atual(&Contexto::config);
    const Totais& t = nota.totais;
    const QString tipoNota = nota.tipoNota();
    // The company travels as text with a leading zero, 3 becoming "03", for the stock movements
    // and titles. Where a number is needed, toInt drops the zero again.
    const QString empresa = nota.empresa > 0 ? QStringLiteral("0") + n(nota.empresa) : funcoes.Load_Cod_Empresa();
    // The down payment counts for a sale on credit alone. Zeroing it here keeps a value left over
    // from another payment form out of VLR_ENTRADA, the titles and the cash entries.
    const Decimal entrada = nota.forma == Pagamento::APrazo && nota.entrada > Decimal() ? nota.entrada : Decimal();
    // Kept outside the try block because the answer receives them after the commit, so a failed
    // attempt never reports a number.
    int nroVen = 0, integrador = 0;
    try {
        Operacao op(ctx);
        TdtmAplicativo& api = op.aplicativo();
        nroVen = api.BuscaGerador(QStringLiteral("GERA_CODIGO_NOTA_FISCAL"));
        integrador = vk::notas::integradorDoMomento(agora);
        const QString nv = n(nroVen);
        // The customer's name is only read: the receivables take part only when titles are written.
        TdtmReceber* receber = ctx.atual(&Contexto::receber);
        // Without the receivables module the name stays empty and storing goes on; the histories
        // and titles then simply lack the name.
        const QString nome = receber ? receber->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), nota.cliente}},
                                                              QStringLiteral("NOME"))
                                           .value(QStringLiteral("NOME"))
                                           .toString()
                                           .trimmed()
                                     : QString();
        // The serial controls of the whole invoice, taken as one block.
        int serialLivre = 0;
        {
            // This count must follow the same conditions as the loop that inserts the serials:
            // product above zero, serial set, line not blank after trimming. If the two differed,
            // serialLivre would run past the reserved block into numbers another workstation may
            // hold. A memo of "A1", a blank line and "B2" counts 2.
            int serie = 0;
            for (const ItemImportacao& it : nota.itens)
                if (it.produto > 0 && it.serial)
                    for (const QString& linha : it.memoSerial.split(QLatin1Char('\n')))
                        if (!linha.trimmed().isEmpty()) ++serie;
            serialLivre = reservaControlesSerial(api, serie);
        }
        const int serie = funcoes.Load_Numero_NF(QStringLiteral("CAPTURASERIENFE"), tipoNota, empresa.toInt(), 0);

        // The clearance date goes to DATA_DESEMB (no trailing blank).
        vk::notas::NotaInteira escrita;
        // Columns and values go as text pairs, with dates through mda and decimals through dz.
        // NRO_NOTA is stored as 0 here, since the invoice is known by NRO_VEN and INTEGRADOR.
        // NOTA_IMP_EXP records the direction, IE for an import and EX for an export.
        escrita.cabecalho = vk::notas::LinhaNota{
            {QStringLiteral("NRO_VEN"), nv}, {QStringLiteral("INTEGRADOR"), n(integrador)}, {QStringLiteral("COD_CLI"), n(nota.cliente)},
            {QStringLiteral("DATA_EMI"), mda(nota.emissao)}, {QStringLiteral("NRO_NOTA"), QStringLiteral("0")},
            {QStringLiteral("SERIE_NFE"), n(serie)}, {QStringLiteral("TIPO_NOTA"), tipoNota},
            {QStringLiteral("TIPO_IMP_NOTA"), QStringLiteral("0")}, {QStringLiteral("NOTA_IMP"), QStringLiteral("F")},
            {QStringLiteral("MAN_RET"), QStringLiteral("0")}, {QStringLiteral("COD_NAT"), n(nota.natureza)},
            {QStringLiteral("CFOP_NAT"), nota.cfopNat.left(10)}, {QStringLiteral("IND_FINAL"), QStringLiteral("Revenda")},
            {QStringLiteral("VLR_PRO"), dz(t.vlrPro)}, {QStringLiteral("VLR_AFRMM"), dz(t.afrmm)},
            {QStringLiteral("VLR_TOTAL"), dz(t.vlrTot)}, {QStringLiteral("COD_VEN"), n(nota.vendedor)},
            {QStringLiteral("COD_SER"), n(nota.codSer)}, {QStringLiteral("DATA_SAI"), mda(nota.saida)},
            {QStringLiteral("HORA_SAI"), nota.horaSaida.left(8)}, {QStringLiteral("NROTITULO"), textoPagamento(nota.forma)},
            {QStringLiteral("BASE_ICMS_S"), dz(t.baseIcmsSt)}, {QStringLiteral("VLR_ICMS_S"), dz(t.vlrIcmsSt)},
            {QStringLiteral("BASE_ICMS"), dz(t.baseIcms)}, {QStringLiteral("VLR_ICMS"), dz(t.vlrIcms)},
            {QStringLiteral("VLR_IPI"), dz(t.vlrIpi)}, {QStringLiteral("VLR_FRE"), dz(t.vlrFre)}, {QStringLiteral("VLR_SEG"), dz(t.vlrSeg)},
            {QStringLiteral("VLR_OUT"), dz(t.vlrOut)}, {QStringLiteral("VLR_DES"), dz(t.vlrDes)}, {QStringLiteral("VLR_SER"), dz(t.vlrSeg)},
            {QStringLiteral("ALIQ_ISS"), QStringLiteral("0")}, {QStringLiteral("ALIQ_ICMS"), QStringLiteral("0")},
            {QStringLiteral("NRO_TIT"), n(nota.nroTit)},
            {QStringLiteral("GRAVA_ESTOQUE"), nota.alterarEstoque ? QStringLiteral("T") : QStringLiteral("F")},
            {QStringLiteral("VLR_COFINS"), dz(t.vlrCofins)}, {QStringLiteral("VLR_PIS"), dz(t.vlrPis)},
            {QStringLiteral("VLR_II"), dz(t.vlrII)}, {QStringLiteral("NRO_DI"), nota.nroDi.trimmed().left(10)},
            {QStringLiteral("DATA_DI"), mda(nota.dataDi)}, {QStringLiteral("LOCAL_DESEMB"), nota.localDesemb.trimmed().left(60)},
            {QStringLiteral("UF_DESEMB"), nota.ufDesemb.trimmed().left(2)}, {QStringLiteral("DATA_DESEMB"), mda(nota.dataDesemb)},
            {QStringLiteral("COD_EXPORT"), n(nota.exportador)},
            {QStringLiteral("NOTA_IMP_EXP"), nota.importacao() ? QStringLiteral("IE") : QStringLiteral("EX")},
            {QStringLiteral("NRO_MAN"), QStringLiteral("0")}, {QStringLiteral("COD_TRA"), n(nota.transportador)},
            {QStringLiteral("NOM_TRA"), nota.nomTra.left(50)},
            {QStringLiteral("NOME_RESP"), codigoViaIntermediacao(nota.via, nota.intermediacao)},
            {QStringLiteral("COD_EMP"), n(empresa.toInt())}, {QStringLiteral("VLR_ENTRADA"), dz(entrada)},
        };

        // INSERTFILE takes one flat list alternating column and value, so an addition must always
        // be a pair; a lone entry would shift everything after it.
        QStringList obs{QStringLiteral("COD_CLI"), n(nota.cliente), QStringLiteral("NRO_NOTA"), nv, QStringLiteral("NRO_VEN"), nv};
        // Fills HIST7 to HIST11. A list with fewer than five lines is fine, as value(i) gives an
        // empty text past the end.
        for (int i = 0; i < 5; ++i) obs << QStringLiteral("HIST%1").arg(7 + i) << nota.linhasObs.value(i).left(50);
        obs << QStringLiteral("OBS_GERAL") << nota.observacao << QStringLiteral("COD_TRA") << n(nota.transportador)
            << QStringLiteral("NOM_TRA") << nota.nomTra.left(50) << QStringLiteral("END_TRA") << nota.endTra.left(50)
            << QStringLiteral("CID_TRA") << nota.cidTra.left(40) << QStringLiteral("UF_TRA") << nota.ufTra.left(2)
            << QStringLiteral("FRE_CTA") << nota.freCta.left(2) << QStringLiteral("PLA_VEI") << nota.plaVei.left(10)
            << QStringLiteral("UF_VEI") << nota.ufVei.left(2) << QStringLiteral("CNPJ_CPF_TRA") << nota.cnpjTra.left(20)
            << QStringLiteral("IE_TRA") << nota.ieTra.left(20) << QStringLiteral("MARCA") << nota.marca.left(20)
            << QStringLiteral("ESPECIE") << nota.especie.left(20) << QStringLiteral("QUANTIDADE") << dz(nota.quantidade)
            << QStringLiteral("NUMERO") << dz(nota.numero) << QStringLiteral("PESO_BRUTO") << dz(nota.pesoBruto)
            << QStringLiteral("PESO_LIQUIDO") << dz(nota.pesoLiquido) << QStringLiteral("NOM_CLI") << vk::notas::nomeClienteNaNota(nome)
            << QStringLiteral("NOM_VEN") << nota.nomeVendedor.left(50);
        api.INSERTFILE(QStringLiteral("OBSCORPONOTA"), obs);

        // Advances for stored items alone, so products 10, 0 and 12 give controls 1 and 2 without
        // a hole. The same number ties each INFO_ADC_ITEM row to its item.
        int contador = 1;
        const QString sinal = nota.importacao() ? QStringLiteral("+") : QStringLiteral("-");
        // The batch lives to the end of the try block, so it is still open when escreveNota
        // receives the queued movements with the same funcoes. It must not be moved into a
        // narrower scope.
        TfrmFuncoesAplicativo::LoteEstoque lote(funcoes); // the items' stock moves as one batch
        if (nota.alterarEstoque) {
            QList<int> produtos;
            for (const ItemImportacao& it : nota.itens) produtos << it.produto;
            lote.conhece(produtos);
        }
        for (const ItemImportacao& it : nota.itens) {
            if (it.produto <= 0) continue;
            // Item rows are queued here and written by escreveNota, while their INFO_ADC_ITEM and
            // SERIALNUMBER rows are inserted at once through the same operation.
            escrita.itens << vk::notas::LinhaNota{
                {QStringLiteral("NRO_VEN"), nv}, {QStringLiteral("INTEGRADOR"), n(integrador)}, {QStringLiteral("COD_MER"), n(it.produto)},
                {QStringLiteral("CONTROL"), n(contador)}, {QStringLiteral("CST_ITEM"), it.cst.left(4)},
                {QStringLiteral("CFOP_ITEM"), it.cfop.left(5)}, {QStringLiteral("BASE_MVA_ITEM"), dz(it.baseMva)},
                {QStringLiteral("COD_CFOP_ITEM"), n(it.codCfop)}, {QStringLiteral("NRO_TAB"), n(it.tabela)},
                {QStringLiteral("COD_CLI"), n(nota.cliente)}, {QStringLiteral("NRO_NOT"), QStringLiteral("0")},
                {QStringLiteral("COD_SER"), n(nota.codSer)}, {QStringLiteral("QTD_MER"), dz(it.quantidade)},
                {QStringLiteral("MULTI"), QStringLiteral("1")}, {QStringLiteral("QTD_TOTAL"), dz(it.quantidade)},
                {QStringLiteral("VLR_UNI"), dz(it.unitario)}, {QStringLiteral("SUB_TOT"), dz(it.subtotal)},
                {QStringLiteral("BASE_ICMS_ST"), dz(it.baseIcmsSt)}, {QStringLiteral("VLR_ICMS_ST"), dz(it.vIcmsSt)},
                {QStringLiteral("BASE_ICMS"), dz(it.baseIcms)}, {QStringLiteral("VLR_ICMS"), dz(it.vIcms)},
                {QStringLiteral("VLR_IPI"), dz(it.vIPI)}, {QStringLiteral("P_ICMS"), dz(it.pIcms)},
                {QStringLiteral("P_ICMS_ST"), dz(it.pIcmsSt)}, {QStringLiteral("P_IPI"), dz(it.pIPI)},
                {QStringLiteral("P_BASE_ICM"), dz(it.pBaseIcm)}, {QStringLiteral("P_DESC"), dz(it.pDesc)},
                {QStringLiteral("P_MVA"), dz(it.baseMva)}, {QStringLiteral("VLR_DESC"), dz(it.vlrDesc)}, {QStringLiteral("TIPO_NOTA"), tipoNota},
                {QStringLiteral("LINHA_LIVRE1"), it.complemento}, {QStringLiteral("BASE_PC"), dz(it.basePC)},
                {QStringLiteral("P_COFINS"), dz(it.pCofins)}, {QStringLiteral("VLR_COFINS"), dz(it.vCofins)},
                {QStringLiteral("P_PIS"), dz(it.pPis)}, {QStringLiteral("VLR_PIS"), dz(it.vPis)}, {QStringLiteral("P_II"), dz(it.pII)},
                {QStringLiteral("VLR_II"), dz(it.vII)}, {QStringLiteral("BASE_IPI"), dz(it.baseIPI)},
                {QStringLiteral("NRO_ADICAO"), n(it.adicao)}, {QStringLiteral("NRO_SEQUENCIA"), n(it.sequencia)},
                {QStringLiteral("CFE_FAB_COD_FOR"), n(nota.fabricante)}, {QStringLiteral("VLR_DESP_ADU"), dz(it.despAdu)},
                {QStringLiteral("VLR_FRETE"), dz(it.frete)}, {QStringLiteral("VLR_SEGURO"), dz(it.seguro)},
                {QStringLiteral("TIPO_ITEM"), QStringLiteral("N")}, {QStringLiteral("NRO_ITEM"), n(contador)},
            };
            if (it.dadosAdicionais) {
                QStringList pares{QStringLiteral("INTEGRADOR"), n(integrador), QStringLiteral("NRO_VEN"), nv, QStringLiteral("CONTROL"), n(contador),
                                  QStringLiteral("COD_MER"), n(it.produto)};
                for (int i = 0; i < 10; ++i) pares << QStringLiteral("ADC_ITEM%1").arg(i + 1) << it.adc.value(i).left(50);
                api.INSERTFILE(QStringLiteral("INFO_ADC_ITEM"), pares);
            }
            // Both stocks, in for an import and out (with the last sale's date) for an export;
            // no grid.
            if (nota.alterarEstoque) {
                // The quantity goes as it stands on the item; the direction is told by entrada
                // alone, true for an import.
                vk::frente::MovimentoItem m;
                m.produto = it.produto;
                m.documento = nroVen;
                m.data = nota.emissao;
                m.quantidade = it.quantidade;
                m.emiteFiscal = true;
                m.entrada = nota.importacao();
                m.empresa = empresa;
                m.historico = QStringLiteral("NFV de ") + nome;
                escrita.estoque << m;
            }
            if (it.serial)
                for (const QString& linha : it.memoSerial.split(QLatin1Char('\n'))) {
                    // Trimming also drops the carriage return that a memo with Windows line ends
                    // leaves after the split.
                    const QString numero = linha.trimmed();
                    if (numero.isEmpty()) continue;
                    // Takes the next control of the reserved block. The invoice's party goes to
                    // COD_FOR and the sale columns start at 0, so the serial is recorded as a
                    // purchase; NRO_NOT and INTEGRADORC link it to this invoice.
                    api.INSERTFILE(QStringLiteral("SERIALNUMBER"), {
                        QStringLiteral("CONTROL"), n(serialLivre++), QStringLiteral("SERIALNUMBER"), numero.left(30),
                        QStringLiteral("PLANO_CEL"), QStringLiteral("IMPORTACAO"), QStringLiteral("COD_MER"), n(it.produto),
                        QStringLiteral("COD_FOR"), n(nota.cliente), QStringLiteral("NRO_NOT"), nv, QStringLiteral("INTEGRADORC"), n(integrador),
                        QStringLiteral("VLR_COM"), dz(it.unitario), QStringLiteral("DATA_COMPRA"), mda(nota.emissao), QStringLiteral("ATIVO"), QStringLiteral("T"),
                        QStringLiteral("COD_CLI"), QStringLiteral("0"), QStringLiteral("COD_VEN"), QStringLiteral("0"), QStringLiteral("NRO_CUPOM"), QStringLiteral("0"),
                        QStringLiteral("NRO_CX"), QStringLiteral("0"), QStringLiteral("NRO_ITEM"), QStringLiteral("0"), QStringLiteral("VLR_VEN"), QStringLiteral("0"),
                    });
                }
            ++contador;
        }

        // Receivables.
        const bool vistaPaga = ligado(config, "chkGrvRec_V_Vista");
        if (nota.forma == Pagamento::APrazo) {
            // A seller not found, or one without a commission, gives zero rather than stopping the
            // invoice.
            const Decimal comissao = vk::decimalOf(api.primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"),
                                                                     {{QStringLiteral("v"), nota.vendedor}}, QStringLiteral("COM_VEN"))
                                                       .value(QStringLiteral("COM_VEN")))
                                         .value_or(Decimal());
            // The installments are written as they come, without a new calculation, so their sum
            // is the one verificaNota accepted. Each carries its own amount in valor and the whole
            // invoice in valorTitulo.
            for (const Parcela& p : nota.parcelas)
                escrita.titulos << vk::notas::TituloNota{.cliente = nota.cliente, .vendedor = nota.vendedor, .parcela = p.numero,
                                                         .totalParcelas = nota.parcelasDigitadas, .numero = nv,
                                                         .observacao = QStringLiteral("Par Ref a Nota Fiscal:") + nv, .nomeCliente = nome,
                                                         .emissao = nota.emissao, .vencimento = p.vencimento, .valor = p.valor, .valorTitulo = t.vlrTot,
                                                         .jurosDia = nota.taxaJuroDia, .comissao = comissao, .numeroOperacao = nv, .empresa = empresa,
                                                         .planoConta = QStringLiteral("0")};
            // The down payment becomes a title already received. Its total of installments is the
            // last one's number: with three installments numbered 2 to 4 it is 4, and with none it
            // is 1.
            if (entrada > Decimal())
                escrita.titulos << vk::notas::TituloNota{.recebido = true, .cliente = nota.cliente, .vendedor = nota.vendedor,
                                                         .totalParcelas = nota.parcelas.isEmpty() ? 1 : nota.parcelas.last().numero, .numero = nv,
                                                         .observacao = QStringLiteral("Par ref nota de venda:") + nv, .nomeCliente = nome,
                                                         .observacaoPagamento = QStringLiteral("Entrada ref nota de venda:") + nv, .emissao = nota.emissao,
                                                         .valor = entrada, .valorTitulo = t.vlrTot, .comissao = comissao, .numeroOperacao = nv,
                                                         .empresa = empresa, .planoConta = QStringLiteral("0")};
        } else if (nota.forma == Pagamento::AVista && vistaPaga) {
            const Decimal comissao = vk::decimalOf(api.primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"),
                                                                     {{QStringLiteral("v"), nota.vendedor}}, QStringLiteral("COM_VEN"))
                                                       .value(QStringLiteral("COM_VEN")))
                                         .value_or(Decimal());
            // The paid title has the number "0" instead of the invoice's, so numeroOperacao is
            // what leads back to the invoice.
            escrita.titulos << vk::notas::TituloNota{.recebido = true, .cliente = nota.cliente, .vendedor = nota.vendedor, .numero = QStringLiteral("0"),
                                                     .observacao = QStringLiteral("Par ref nota de venda:") + nv, .nomeCliente = nome,
                                                     .observacaoPagamento = QStringLiteral("Pagamento realizado automaticamente"), .emissao = nota.emissao,
                                                     .valor = t.vlrTot, .valorTitulo = t.vlrTot, .comissao = comissao, .numeroOperacao = nv,
                                                     .empresa = empresa, .planoConta = QStringLiteral("0")};
        }

        // Cash desk.
        if (ligado(config, "chkLib_Lanc_no_Caixa")) {
            auto desk = [&](int tipo, const Decimal& v, const QString& h) { escrita.caixa << vk::notas::LancamentoCaixaNota{tipo, v, h, QString()}; };
            // A cash sale makes one entry, a receipt (7) or a sale (3), never both, or the same
            // money would count twice. A credit sale of 100.00 with 20.00 down makes an entry of
            // 100.00 as type 4 and one of 20.00 as type 7.
            if (nota.forma == Pagamento::AVista) {
                if (vistaPaga) desk(7, t.vlrTot, QStringLiteral("Rec. ") + nv + QStringLiteral(" / 1 - ") + nome);
                else desk(3, t.vlrTot, QStringLiteral("V.Vista ") + nv + QStringLiteral("  ") + nome);
            } else if (nota.forma == Pagamento::APrazo) {
                desk(4, t.vlrTot, QStringLiteral("V.Prazo ") + nv + QStringLiteral("  ") + nome);
                if (entrada > Decimal()) desk(7, entrada, QStringLiteral("Rec. ENTRADA ") + nv + QStringLiteral(" / 1 -") + nome);
            }
        }
        // General cash book.
        if (ligado(config, "chkLib_Lanc_Cx_Geral")) {
            // The cash book takes money received at the sale: the whole total of a cash sale, or
            // the down payment alone of one on credit. A credit sale without a down payment writes
            // nothing here.
            if (nota.forma == Pagamento::AVista)
                escrita.livro << vk::notas::LancamentoLivroNota{cfg(config, "pc_Venda_Vista"), QStringLiteral("Venda ") + nv + QStringLiteral("  ") + nome,
                                                                t.vlrTot, nota.emissao, cfg(config, "pc_Ven_Din").toInt()};
            else if (nota.forma == Pagamento::APrazo && entrada > Decimal())
                escrita.livro << vk::notas::LancamentoLivroNota{cfg(config, "pc_Rec_Cli"), QStringLiteral("Entrada da venda ") + nv + QStringLiteral("  ") + nome,
                                                                entrada, nota.emissao, cfg(config, "pc_Rec_Din").toInt()};
        }

        // Has to come after the lists are filled, as anything queued later would not be written,
        // and before the commit, so that the queued rows belong to the same operation as those
        // already inserted.
        vk::notas::escreveNota(op, funcoes, escrita);

        // The package the invoice came from: billed, or removed.
        if (nota.pacote > 0) {
            // Done inside the same operation, so the package is billed or removed together with
            // the storing of the invoice. Removal takes both the package row and its items.
            const QVariantMap p{{QStringLiteral("p"), nota.pacote}};
            if (ligado(config, "chkFaturarPed")) {
                api.UPDATEFILE(QStringLiteral("PACOTEVENDA"), QStringLiteral("TIP_VEN = 'F', FORMA_PAG = 'Venda', COD_OPERACAO = 2, CONDICIONAL = 'T'"),
                               QStringLiteral("NRO_PACOTE = :p"), p);
            } else {
                api.DeleteRegistro(QStringLiteral("PACOTEVENDA"), QStringLiteral("NRO_PACOTE = :p"), p);
                api.DeleteRegistro(QStringLiteral("ITENSPACOTE"), QStringLiteral("NRO_PACOTE = :p"), p);
            }
        }
        // A commit can fail by its answer and not just by an exception, so the result is tested
        // and its message handed on.
        const vk::Gravacao g = op.commit();
        if (!g) {
            static_cast<vk::Gravacao&>(r) = g;
            return r;
        }
    } catch (const vk::db::ValueRefused& recusa) {
        // The writer's refusal names the field: shown as it stands.
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(recusa.message());
        return r;
    } catch (const vk::db::DbError&) {
        // Database errors give one fixed message instead of the driver's text. By the time a
        // handler runs, op has already been destroyed by the unwinding, so nothing more can be
        // written through it.
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
        return r;
    }
    // Reached after a successful commit alone, so a filled number means a stored invoice.
    r.nroVen = nroVen;
    r.integrador = integrador;
    return r;
}

} // namespace vk::importacao
