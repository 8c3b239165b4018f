/*
 * Turns a service invoice held in memory into database rows. The caller runs the check first,
 * because it may adjust the instalments and the save does not repeat it. The save draws the
 * invoice number, bills the linked service orders, then gathers header, items, receivables,
 * cheques, desk and cash-book entries in one in-memory invoice that is written near the end. The
 * observation row and the item complement rows go straight to the database through the same
 * operation, so all of it hangs on the single commit. Two helpers share out the payment kind: one
 * fills receivables and cheques, the other the desk and cash-book entries, both from the same
 * total and the same cash-sale setting.
 */
#include "GravacaoServico.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/RecordApi.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <sales/invoices/escrita/EscritaNota.h>
#include <sales/invoices/rules/RegistroNota.h>

namespace vk::servico {

using vk::Decimal;
using vk::notas::FormaPagamento;
using vk::notas::ChequesNota;
using vk::notas::LancamentoCaixaNota;
using vk::notas::LancamentoLivroNota;
using vk::notas::LinhaNota;
using vk::notas::TituloNota;

namespace {

// The row values travel as text, so dates are put in month-first order here: 5 March 2024 becomes
// "03/05/2024". An invalid date gives an empty text instead of a made-up day.
QString mda(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}
QString n(qint64 v)
{
    return QString::number(v);
}
// A missing settings store reads as "off", so without one the save posts nothing to the desk or
// the cash book and treats a cash sale as not yet received.
bool ligado(ConfigGeralStore* c, const char* chave)
{
    return c && TextoParaBooleano(c->Busca_Valor_Referencia(QLatin1String(chave)));
}
// A missing store gives an empty text, which the callers that need a number turn into 0 with
// toInt.
QString cfg(ConfigGeralStore* c, const char* chave)
{
    return c ? c->Busca_Valor_Referencia(QLatin1String(chave)) : QString();
}

// Receivables and cheques of the payment kind.
void recebiveis(vk::notas::NotaInteira& escrita, const NotaServico& nota, int nroVen, const QString& empresa, const QString& nomeCadastro,
                const Decimal& total, const Decimal& somaComissao, bool vistaPaga)
{
    // The NRO_VEN as text serves as title number, operation number and tail of the observation
    // texts, which is how a receivable is traced back to its invoice.
    const QString nv = n(nroVen);
    switch (nota.forma) {
    case FormaPagamento::APrazo: {
        // The commission summed over the items is related to the invoice total once, and the same
        // figure goes on the instalments and on the down payment, whatever their own values.
        const Decimal comissao = percentualComissao(somaComissao, total);
        // One open title per instalment: `valor` is the instalment's own amount, `valorTitulo` the
        // whole invoice. A total of 300 in three instalments of 100 gives three titles of 100,
        // each with a `valorTitulo` of 300.
        for (const vk::frente::Parcela& p : nota.parcelas)
            escrita.titulos << TituloNota{.cliente = nota.cliente, .vendedor = nota.vendedor, .parcela = p.numero, .totalParcelas = nota.parcelasDigitadas,
                                          .numero = nv, .observacao = QStringLiteral("Par Ref a venda:") + nv, .nomeCliente = nomeCadastro,
                                          .emissao = nota.emissao, .vencimento = p.vencimento, .valor = p.valor, .valorTitulo = total,
                                          .jurosDia = nota.taxaJuroDia, .comissao = comissao, .numeroOperacao = nv, .empresa = empresa};
        // The down payment becomes a title already marked received, next to the open instalments.
        // Its instalment count is the number of the last instalment, or 1 when the list is empty,
        // since last() must not be called on an empty list.
        if (nota.entrada > Decimal())
            escrita.titulos << TituloNota{.recebido = true, .cliente = nota.cliente, .vendedor = nota.vendedor,
                                          .totalParcelas = nota.parcelas.isEmpty() ? 1 : nota.parcelas.last().numero, .numero = nv,
                                          .observacao = QStringLiteral("Par ref. nota de venda:") + nv, .nomeCliente = nomeCadastro,
                                          .observacaoPagamento = QStringLiteral("Entrada ref. nota de venda:") + nv, .emissao = nota.emissao,
                                          .valor = nota.entrada, .valorTitulo = total, .comissao = comissao, .numeroOperacao = nv, .empresa = empresa};
        break;
    }
    case FormaPagamento::Deposito:
        // A deposit is either a receivable due on the chosen date or a desk and cash-book matter;
        // caixas() tests the same flag the other way round, so the two must stay opposite or the
        // deposit would be recorded twice.
        if (!nota.depositoNoCaixa)
            escrita.titulos << TituloNota{.cliente = nota.cliente, .vendedor = nota.vendedor, .numero = nv,
                                          .observacao = QString::fromUtf8("Par ref. a deposito bancário da venda:") + nv, .nomeCliente = nomeCadastro,
                                          .emissao = nota.emissao, .vencimento = nota.depositoVencimento, .valor = total, .valorTitulo = total,
                                          .numeroOperacao = nv, .empresa = empresa};
        break;
    case FormaPagamento::ChequePre:
        // Post-dated cheques are handed over as one block and make no title here. caixas() has no
        // branch for this kind either, so the cheques are its sole payment record in this code.
        escrita.cheques = ChequesNota{nota.cheques, nroVen, nota.cliente, nota.vendedor, nomeCadastro, vk::frente::historicoChequeDaNota(nroVen),
                                      nota.emissao};
        break;
    case FormaPagamento::AVista:
        // A cash sale leaves a receivable only when the setting asks for it, and then as a title
        // already received for the full total. Its number is "0", so the link to the invoice is
        // the operation number.
        if (vistaPaga)
            escrita.titulos << TituloNota{.recebido = true, .cliente = nota.cliente, .vendedor = nota.vendedor, .numero = QStringLiteral("0"),
                                          .observacao = QStringLiteral("Par ref. nota de venda:") + nv, .nomeCliente = nomeCadastro,
                                          .observacaoPagamento = QStringLiteral("Pagamento realizado automaticamente"), .emissao = nota.emissao,
                                          .valor = total, .valorTitulo = total, .comissao = somaComissao, .numeroOperacao = nv, .empresa = empresa};
        break;
    default: // "Outras operações", cheque, cards: no receivable
        break;
    }
}

// The desk entries and the cash-book movements of the payment kind.
void caixas(vk::notas::NotaInteira& escrita, ConfigGeralStore* config, const NotaServico& nota, int nroVen, const Decimal& total, bool vistaPaga)
{
    const QString nv = n(nroVen);
    // These texts use the customer's name as the form shows it, while the titles and cheques carry
    // the name read from the register.
    const QString& c = nota.nomeCliente;
    const FormaPagamento f = nota.forma;
    // The down payment counts for a credit sale alone. A value left in the field after the user
    // changed to another payment kind is treated as zero and is not posted.
    const Decimal entrada = f == FormaPagamento::APrazo ? nota.entrada : Decimal();
    // The desk and the cash book have separate settings, so an invoice may be posted to both, to
    // one or to neither.
    if (ligado(config, "chkLib_Lanc_no_Caixa")) {
        auto desk = [&](int tipo, const Decimal& v, const QString& h, const QString& conta = {}) { escrita.caixa << LancamentoCaixaNota{tipo, v, h, conta}; };
        // The same setting that makes recebiveis() store a received title also decides the entry
        // type here: 7, as for a down payment, when the title exists, and 3 for a plain cash sale.
        // Both places must get the same `vistaPaga`.
        if (f == FormaPagamento::AVista && vistaPaga) desk(7, total, QStringLiteral("Rec. ") + nv + QStringLiteral(" / 1 - ") + c);
        else if (f == FormaPagamento::AVista) desk(3, total, QStringLiteral("V.vista ") + nv + QStringLiteral("  ") + c);
        else if (f == FormaPagamento::APrazo) {
            // A credit sale enters the desk at its full total, and the down payment follows as an
            // entry of its own. With a total of 500 and 100 down, the desk gets 500 under type 4
            // and 100 under type 7.
            desk(4, total, QStringLiteral("V.prazo ") + nv + QStringLiteral("  ") + c);
            if (entrada > Decimal()) desk(7, entrada, QStringLiteral("Rec. ENTRADA ") + nv + QStringLiteral(" / 1 -") + c);
        } else if (f == FormaPagamento::Deposito && nota.depositoNoCaixa)
            desk(3, total, QString::fromUtf8("Deposito bancário da venda: ") + nv + QStringLiteral("  ") + c, QStringLiteral("Deposito Banco"));
        else if (f == FormaPagamento::Cheque) desk(10, total, QStringLiteral("V.cheque ") + nv + QStringLiteral("  ") + c);
        else if (f == FormaPagamento::Debito) desk(25, total, QString::fromUtf8("V.Cartão Débito ") + nv + QStringLiteral("  ") + c);
        else if (f == FormaPagamento::Credito) desk(18, total, QString::fromUtf8("V.Cartão Crédito ") + nv + QStringLiteral("  ") + c);
    }
    // The cash book takes the money that comes in with the sale: for a credit sale that is the
    // down payment, and nothing when there is none. A total of 500 with 100 down posts 100 here.
    if (ligado(config, "chkLib_Lanc_Cx_Geral")) {
        const QString pcVista = cfg(config, "pc_Venda_Vista");
        const int contaVista = cfg(config, "pc_Ven_Din").toInt();
        // The movements are dated with the invoice's issue date, not with the day of the save.
        auto livro = [&](const QString& conta, const QString& h, const Decimal& v, int contaDin) {
            escrita.livro << LancamentoLivroNota{conta, h, v, nota.emissao, contaDin};
        };
        // A cash sale goes to the account picked on the closing page; the deposit, cheque and card
        // kinds below use the accounts from the settings. Kinds with no branch, such as post-dated
        // cheques, post nothing.
        if (f == FormaPagamento::AVista) livro(nota.planoContas, QStringLiteral("Venda ") + nv + QStringLiteral("  ") + c, total, nota.contaBancaria);
        else if (f == FormaPagamento::APrazo && entrada > Decimal())
            livro(cfg(config, "pc_Rec_Cli"), QStringLiteral("Entrada da venda ") + nv + QStringLiteral("  ") + c, entrada, cfg(config, "pc_Rec_din").toInt());
        else if (f == FormaPagamento::Deposito && nota.depositoNoCaixa)
            livro(pcVista, QString::fromUtf8("Dep. bancário ") + nv + QStringLiteral("  ") + c, total, contaVista);
        else if (f == FormaPagamento::Cheque) livro(pcVista, QStringLiteral("Venda. cheque ") + nv + QStringLiteral("  ") + c, total, contaVista);
        else if (f == FormaPagamento::Debito) livro(pcVista, QStringLiteral("Venda. Debito ") + nv + QStringLiteral("  ") + c, total, contaVista);
        else if (f == FormaPagamento::Credito) livro(pcVista, QStringLiteral("Venda. Credito ") + nv + QStringLiteral("  ") + c, total, contaVista);
    }
}

} // namespace

// Looks at the first four entries and ignores blanks. Reading with value() makes a list shorter
// than four count as empty texts instead of failing. Text found solely in entries five to ten does
// not make a complement row.
bool ItemServico::temComplemento() const
{
    for (int i = 0; i < 4; ++i)
        if (!adc.value(i).trimmed().isEmpty()) return true;
    return false;
}

// Gathers all the faults instead of stopping at the first, so the user sees them together. The
// invoice is taken by non-const reference because the instalment check may put a rounding
// difference on the last instalment; the same object must then be handed to the save.
ChecagemServico verificaNotaServico(NotaServico& nota, bool creditoOk)
{
    ChecagemServico c;
    const Decimal total = nota.impostos().vlrTot;
    if (nota.forma == FormaPagamento::APrazo) {
        // The instalments must add up to the total they were generated from, interest included.
        // For an invoice of 1000 parcelled at 1050 the sum is checked against 1050; with
        // `totalParcelado` at zero it is checked against 1000.
        const vk::notas::ChecagemParcelas p =
            vk::notas::verificaSomaParcelas(nota.parcelas, nota.totalParcelado > Decimal() ? nota.totalParcelado : total, nota.entrada, nota.parcelasDigitadas, nota.periodo, nota.emissao, creditoOk);
        c.avisos << p.avisos;
        // ok() looks at whether the lists are empty, so a refusal without a message needs this
        // blank entry to block the save. Whoever shows the warnings will meet an empty text here.
        if (!p.ok && p.avisos.isEmpty()) c.avisos << QString(); // the credit test showed its own summary
    }
    if (nota.forma == FormaPagamento::ChequePre) {
        // The down payment is passed as zero: a service invoice has no cheque down payment, so the
        // cheques alone must close the total.
        const vk::notas::ChecagemCheques ch = vk::notas::verificaSomacheques(nota.cheques, total, Decimal(), nota.emissao);
        c.avisos << ch.avisos;
        // The question is raised only when the cheques have no other fault. It is not part of
        // ok(), so the caller must test it separately and ask before saving.
        if (ch.avisos.isEmpty() && ch.naoFecha) c.perguntaCheques = true;
    }
    // Codes start at 1, so zero or a negative value means the field was not filled in. These go to
    // their own list because they are shown under a different heading.
    if (nota.cliente <= 0) c.rejeitados << QString::fromUtf8("Cliente não informado");
    if (nota.natureza <= 0) c.rejeitados << QString::fromUtf8("Natureza de operação não informada");
    if (nota.vendedor <= 0) c.rejeitados << QString::fromUtf8("Vendedor não informado");
    return c;
}

// Runs in a fixed order: refuse long complements, open the operation, draw the number, bill the
// orders, build the rows, write and commit. The caller must have passed verificaNotaServico()
// before, as nothing here tests the required fields or the sums. The invoice number in the answer
// stays 0 on the failures handled here.
vk::notas::NotaGravada gravaNotaServico(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const NotaServico& nota, const QTime& agora)
{
    vk::notas::NotaGravada r;
    ConfigGeralStore* config = ctx.atual(&Contexto::config);
    const ImpostosServico imp = nota.impostos();
    const Decimal total = imp.vlrTot;
    // A chosen company is written with a leading zero, so 3 becomes "03"; the header's COD_EMP
    // turns it back into 3. Without a choice the current company's code is used.
    const QString empresa = nota.empresa > 0 ? QStringLiteral("0") + n(nota.empresa) : funcoes.Load_Cod_Empresa();
    const bool vistaPaga = ligado(config, "chkGrvRec_V_Vista");
    // A complement longer than its column is refused naming the item, never cut.
    {
        // The shared check reads rows by column name, so the items are copied into that shape.
        // Doing it before the operation opens means a refusal uses up no invoice number.
        QList<QVariantMap> itens;
        for (const ItemServico& it : nota.itens)
            itens << QVariantMap{{QStringLiteral("COD_MER"), it.produto}, {QStringLiteral("LINHA_LIVRE1"), it.linhaLivre1},
                                 {QStringLiteral("nome_Mercadoria"), it.nome}};
        if (const QStringList longos = vk::notas::complementosLongos(itens); !longos.isEmpty()) {
            // The cast assigns the base part of the answer alone, which carries success or the
            // reason, and leaves the two numbers at 0.
            static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(longos.join(QLatin1Char('\n')));
            return r;
        }
    }
    // Kept apart from the answer until the commit has succeeded, so that a failed save does not
    // report a number that was never stored.
    int nroVen = 0, integrador = 0;
    try {
        Operacao op(ctx);
        TdtmAplicativo& api = op.aplicativo();
        // The nature of taxation chosen is the next invoice's default.
        if (config) config->Grava_Valor_Referencia(QStringLiteral("nfse_nat_trib"), n(nota.indiceNatTrib));
        // Drawn before anything is written because the order links, the rows, the titles and the
        // texts all carry it.
        nroVen = api.BuscaGerador(QStringLiteral("GERA_CODIGO_NOTA_FISCAL"));
        integrador = vk::notas::integradorDoMomento(agora);
        // The orders' services are billed once: linked to this invoice, the orders marked billed.
        if (!nota.ordens.isEmpty())
            if (const QString recusa = vk::notas::faturaOrdensNaNota(api, nota.ordens, vk::notas::FaturaDaOrdem::Servicos, nroVen, nota.cliente,
                                                                     nota.emissao,
                                                                     vk::notas::textoFormaPagamento(nota.forma, QString(), nota.depositoNoCaixa));
                !recusa.isEmpty()) {
                // A non-empty text from the billing is a refusal. Returning here leaves the
                // operation uncommitted, and the number already drawn is not used again by this
                // save.
                static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(recusa);
                return r;
            }
        // Read from the receivables database and limited to active customers. This name goes on
        // the titles, the cheques and the observation row.
        const QString nomeCadastro = op.receber()
                                         .primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c AND ATIVO = 'A'"),
                                                        {{QStringLiteral("c"), nota.cliente}}, QStringLiteral("NOME"))
                                         .value(QStringLiteral("NOME"))
                                         .toString()
                                         .trimmed();
        const QString nomeVendedor = api.primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"), {{QStringLiteral("v"), nota.vendedor}},
                                                       QStringLiteral("NOM_VEN"))
                                         .value(QStringLiteral("NOM_VEN"))
                                         .toString()
                                         .trimmed();
        const QString nv = n(nroVen), ig = n(integrador);
        vk::notas::NotaInteira escrita;
        // Some columns carry a service tax under another name: VLR_CRE_TARVEX holds the CSLL,
        // VLR_II the IR, VLR_AFRMM the INSS and VLR_SER the ISS. Anything that reads them must
        // test E_NFSE first. GRAVA_ESTOQUE is "F" because services move no stock, and VLR_ENTRADA
        // is filled for a credit sale alone.
        escrita.cabecalho = LinhaNota{
            {QStringLiteral("NRO_VEN"), nv}, {QStringLiteral("INTEGRADOR"), ig}, {QStringLiteral("COD_CLI"), n(nota.cliente)},
            {QStringLiteral("DATA_EMI"), mda(nota.emissao)}, {QStringLiteral("DATA_SAI"), mda(nota.emissao)},
            {QStringLiteral("NRO_NOTA"), QStringLiteral("0")}, {QStringLiteral("PERC_COM"), QStringLiteral("0")},
            {QStringLiteral("VLR_COM"), QStringLiteral("0")}, {QStringLiteral("E_NFSE"), QStringLiteral("T")},
            {QStringLiteral("NOTA_IMP"), QStringLiteral("F")}, {QStringLiteral("TIPO_IMP_NOTA"), QStringLiteral("3")},
            {QStringLiteral("SERIE_NFE"), QStringLiteral("99")}, {QStringLiteral("TIPO_NOTA"), QStringLiteral("S")},
            {QStringLiteral("MAN_RET"), QStringLiteral("0")}, {QStringLiteral("COD_SER"), QStringLiteral("0")},
            {QStringLiteral("HORA_SAI"), QStringLiteral("00:00:00")}, {QStringLiteral("COD_NAT"), n(nota.natureza)},
            {QStringLiteral("CFOP_NAT"), nota.cfopNat.left(10)}, {QStringLiteral("VLR_PRO"), nota.vlrPro.toString()},
            {QStringLiteral("VLR_DES"), nota.vlrDes.toString()}, {QStringLiteral("VLR_TOTAL"), total.toString()},
            {QStringLiteral("COD_VEN"), n(nota.vendedor)},
            {QStringLiteral("NROTITULO"), vk::notas::textoFormaPagamento(nota.forma, QString(), nota.depositoNoCaixa)},
            {QStringLiteral("COD_TRA"), QStringLiteral("0")}, {QStringLiteral("BASE_ICMS_S"), QStringLiteral("0")},
            {QStringLiteral("BASE_ICMS"), QStringLiteral("0")}, {QStringLiteral("VLR_ICMS_S"), QStringLiteral("0")},
            {QStringLiteral("VLR_ICMS"), QStringLiteral("0")}, {QStringLiteral("VLR_IPI"), QStringLiteral("0")},
            {QStringLiteral("VLR_FRE"), QStringLiteral("0")}, {QStringLiteral("VLR_SEG"), QStringLiteral("0")},
            {QStringLiteral("VLR_OUT"), QStringLiteral("0")}, {QStringLiteral("ALIQ_ICMS"), QStringLiteral("0")},
            {QStringLiteral("VLR_CRE_TARVEX"), imp.vlrCsll.toString()}, {QStringLiteral("VLR_PIS"), imp.vlrPis.toString()},
            {QStringLiteral("VLR_COFINS"), imp.vlrCofins.toString()}, {QStringLiteral("VLR_II"), imp.vlrIr.toString()},
            {QStringLiteral("VLR_AFRMM"), imp.vlrInss.toString()}, {QStringLiteral("VLR_SER"), imp.vlrIss.toString()},
            {QStringLiteral("ALIQ_ISS"), imp.aliquotas.iss.toString()},
            {QStringLiteral("COD_EXPORT"), codigoNaturezaTributacao(nota.natTrib)}, {QStringLiteral("NRO_TIT"), QStringLiteral("1")},
            {QStringLiteral("FINALIDADE_NFE"), QStringLiteral("1")}, {QStringLiteral("GRAVA_ESTOQUE"), QStringLiteral("F")},
            {QStringLiteral("NRO_MAN"), QStringLiteral("0")}, {QStringLiteral("NRO_PEDIDO"), n(nota.cidadePrestacao == 1 ? 1 : 0)},
            {QStringLiteral("NRO_N_C_REF"), QStringLiteral("0")}, {QStringLiteral("NRO_CF"), QStringLiteral("0")},
            {QStringLiteral("NRO_CF_CX"), QStringLiteral("0")}, {QStringLiteral("COD_EMP"), n(empresa.toInt())},
            {QStringLiteral("VLR_ENTRADA"), (nota.forma == FormaPagamento::APrazo && nota.entrada > Decimal() ? nota.entrada : Decimal()).toString()},
        };
        // The list alternates column name and value, so entries must be added or removed in pairs.
        // NRO_NOTA takes the NRO_VEN here, unlike the header, where it is 0. The names are
        // shortened to 50 characters.
        api.INSERTFILE(QStringLiteral("OBSCORPONOTA"), {
            QStringLiteral("COD_CLI"), n(nota.cliente), QStringLiteral("NRO_NOTA"), nv, QStringLiteral("NRO_VEN"), nv, QStringLiteral("OBS_GERAL"), nota.observacao,
            QStringLiteral("ESPECIE"), especieIss(nota.issRetido), QStringLiteral("COD_TRA"), QStringLiteral("0"), QStringLiteral("NOM_CLI"), vk::notas::nomeClienteNaNota(nomeCadastro),
            QStringLiteral("NOM_VEN"), nomeVendedor.left(50),
        });
        // Grows with the items below and is needed complete by recebiveis(), which is why the
        // receivables are built after the loop.
        Decimal somaComissao;
        int posicao = 0;
        for (const ItemServico& it : nota.itens) {
            // Lines without a product are skipped before the position is raised, so the stored
            // numbering has no holes: products 10, 0 and 12 are stored as items 1 and 2.
            if (it.produto <= 0) continue;
            ++posicao;
            somaComissao = somaComissao + funcoes.Calcular_valor_da_comissao(nota.vendedor, it.produto, it.subtotal);
            // P_ICMS carries the item's ISS rate, with a negative rate stored as 0. LINHA_LIVRE1
            // goes in uncut because the length check at the start has already refused longer
            // texts, while LINHA_LIVRE3 is cut to 50 characters.
            escrita.itens << LinhaNota{
                {QStringLiteral("NRO_VEN"), nv}, {QStringLiteral("INTEGRADOR"), ig}, {QStringLiteral("COD_MER"), n(it.produto)},
                {QStringLiteral("CONTROL"), n(posicao)}, {QStringLiteral("NRO_ITEM"), n(posicao)},
                {QStringLiteral("BASE_MVA_ITEM"), QStringLiteral("0")}, {QStringLiteral("COD_CFOP_ITEM"), QStringLiteral("0")},
                {QStringLiteral("NRO_TAB"), n(it.tabela)}, {QStringLiteral("COD_CLI"), n(nota.cliente)},
                {QStringLiteral("NRO_NOT"), QStringLiteral("0")}, {QStringLiteral("COD_SER"), QStringLiteral("0")},
                {QStringLiteral("QTD_MER"), it.quantidade.toString()}, {QStringLiteral("QTD_TOTAL"), it.quantidade.toString()},
                {QStringLiteral("MULTI"), QStringLiteral("1")}, {QStringLiteral("VLR_UNI"), it.unitario.toString()},
                {QStringLiteral("VLR_VEN_4"), QStringLiteral("0")}, {QStringLiteral("SUB_TOT"), it.subtotal.toString()},
                {QStringLiteral("P_ICMS"), (it.aliqIss < Decimal() ? Decimal() : it.aliqIss).toString()},
                {QStringLiteral("BASE_ICMS_ST"), QStringLiteral("0")}, {QStringLiteral("VLR_ICMS_ST"), QStringLiteral("0")},
                {QStringLiteral("BASE_ICMS"), QStringLiteral("0")}, {QStringLiteral("VLR_ICMS"), QStringLiteral("0")},
                {QStringLiteral("VLR_IPI"), QStringLiteral("0")}, {QStringLiteral("P_ICMS_ST"), QStringLiteral("0")},
                {QStringLiteral("P_IPI"), QStringLiteral("0")}, {QStringLiteral("P_BASE_ICM"), QStringLiteral("0")},
                {QStringLiteral("P_DESC"), QStringLiteral("0")}, {QStringLiteral("P_MVA"), QStringLiteral("0")},
                {QStringLiteral("VLR_DESC"), QStringLiteral("0")}, {QStringLiteral("TIPO_NOTA"), QStringLiteral("3")},
                {QStringLiteral("LINHA_LIVRE1"), it.linhaLivre1}, {QStringLiteral("LINHA_LIVRE3"), it.linhaLivre3.left(50)},
                {QStringLiteral("TIPO_ITEM"), QStringLiteral("N")}, {QStringLiteral("ITEM_PEDIDO"), QStringLiteral("0")},
            };
            // The row repeats the item's CONTROL, which tells apart two lines of the same product
            // on one invoice.
            if (it.temComplemento()) {
                QStringList pares{QStringLiteral("INTEGRADOR"), ig, QStringLiteral("NRO_VEN"), nv, QStringLiteral("CONTROL"), n(posicao),
                                  QStringLiteral("COD_MER"), n(it.produto)};
                // Fills ADC_ITEM1 to ADC_ITEM10 from entries 0 to 9, each cut to 50 characters.
                // Entries the list does not have are written as empty texts.
                for (int i = 0; i < 10; ++i) pares << QStringLiteral("ADC_ITEM%1").arg(i + 1) << it.adc.value(i).left(50);
                api.INSERTFILE(QStringLiteral("INFO_ADC_ITEM"), pares);
            }
        }
        recebiveis(escrita, nota, nroVen, empresa, nomeCadastro, total, somaComissao, vistaPaga);
        caixas(escrita, config, nota, nroVen, total, vistaPaga);
        // Up to here the header, items, titles, cheques, desk and cash-book entries exist only in
        // memory. They must all be in `escrita` before this call, since what is added afterwards
        // would not be written.
        vk::notas::escreveNota(op, funcoes, escrita);
        const vk::Gravacao g = op.commit();
        // The commit reports failure through its result as well as by exception, so it has to be
        // tested; its reason is passed on to the caller.
        if (!g) {
            static_cast<vk::Gravacao&>(r) = g;
            return r;
        }
    } catch (const vk::db::DbError& err) {
        // Database errors become a message for the user. Other kinds of exception are not caught
        // here and reach the caller.
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(textoParaUsuario(err));
        return r;
    }
    r.nroVen = nroVen;
    r.integrador = integrador;
    return r;
}

} // namespace vk::servico
