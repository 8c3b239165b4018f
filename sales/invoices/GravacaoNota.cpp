#include "GravacaoNota.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/ChaveAcesso.h>
#include <platform/db/DbError.h>
#include <platform/db/ValueCheck.h>
#include <platform/db/Query.h>
#include <pos/sale/GravacaoVenda.h>
#include <core/negocio/ComissoesItens.h>
#include <core/rules/NfePendente.h>
#include <sales/invoices/escrita/EscritaNota.h>
#include <sales/invoices/rules/AliquotasItem.h>
#include <sales/invoices/rules/RegistroNota.h>
#include <sales/invoices/rules/TotaisNota.h>
#include <sales/invoices/rules/TributosItem.h>

#include <QRegularExpression>

namespace vk::notas {

using vk::Decimal;
using vk::frente::Parcela;

namespace {

Decimal r2(const Decimal& v)
{
    return v.round(2);
}
QString mda(const QDate& d)
{
    return d.isValid() ? d.toString(QStringLiteral("MM/dd/yyyy")) : QString();
}
QString n(qint64 v)
{
    return QString::number(v);
}
bool ligado(ConfigGeralStore* c, const char* chave)
{
    return c && TextoParaBooleano(c->Busca_Valor_Referencia(QLatin1String(chave)));
}
QString cfg(ConfigGeralStore* c, const char* chave)
{
    return c ? c->Busca_Valor_Referencia(QLatin1String(chave)) : QString();
}
Decimal decDe(const QVariant& v)
{
    return vk::decimalOf(v).value_or(Decimal());
}
int intDe(const QVariant& v)
{
    return int(decDe(v).toInt64());
}
// A check box of the window's rows (a boolean) or a stored flag ("T", "SIM").
bool marcado(const QVariant& v)
{
    return v.typeId() == QMetaType::Bool ? v.toBool() : TextoParaBooleano(v.toString());
}
QString digitos(const QString& s)
{
    QString r;
    for (QChar c : s)
        if (c.isDigit()) r += c;
    return r;
}

// What the store works with, computed once at its start.
struct Estado {
    const NotaParaGravar& nota;
    ConfigGeralStore* config = nullptr;
    bool rendimento = false;
    int nroVen = 0;
    int integrador = 0;
    int cliente = 0;
    int vendedor = 0;
    QString nomeCliente;
    QString empresa;
    QDate emissao;
    Decimal total;
    Decimal entrada;
    QString tituloNumero;
    Decimal somaComissao;
    EstoqueNota estoque;
    QString tipoNota;
    NotaInteira escrita;
    Decimal z(const Decimal& v) const { return ZeraSeRendimento(rendimento, v); }
    Decimal cabDec(const char* c) const { return decDe(nota.cab.value(QLatin1String(c))); }
    QString cabTxt(const char* c) const { return nota.cab.value(QLatin1String(c)).toString(); }
};

QString dz(const Decimal& v)
{
    return v.toString();
}

void gravaItens(Operacao& op, TfrmFuncoesAplicativo& funcoes, Estado& e, Decimal& totalFlex)
{
    TdtmAplicativo& api = op.aplicativo();
    const bool descontoImpresso = ligado(e.config, "chkPrint_desc_NFE");
    const bool descontoValor = ligado(e.config, "chkDescItemValor");
    const bool quatroCasas = ligado(e.config, "chk4casas");
    const bool difalIcmSt = ligado(e.config, "chk_difal_Icm_St");
    const bool flex = ligado(e.config, "chkVlrFlex");
    const bool difal = marcado(e.nota.cab.value(QStringLiteral("E_NOTA_DIFAL")));
    QList<int> produtos;
    for (const QVariantMap& it : e.nota.itens)
        if (const int p = intDe(it.value(QStringLiteral("COD_MER"))); p > 0) produtos << p;
    vk::precos::ComissoesItens comissoes(funcoes, e.vendedor, produtos);
    int posicao = 0;
    for (const QVariantMap& it : e.nota.itens) {
        auto dec = [&](const char* c) { return decDe(it.value(QLatin1String(c))); };
        auto txt = [&](const char* c) { return it.value(QLatin1String(c)).toString(); };
        const int produto = intDe(it.value(QStringLiteral("COD_MER")));
        if (produto <= 0) continue; // no position taken
        ++posicao;
        const Decimal qtd = dec("QTD_MER"), uni = dec("VLR_UNI"), sub = dec("SUB_TOT"), pdesc = dec("P_DESC");
        Decimal vlrDesc;
        if (descontoImpresso && pdesc > Decimal()) vlrDesc = descontoValor ? pdesc : r2((r2(uni * qtd) * pdesc).divide(Decimal(100), 6));
        e.somaComissao = e.somaComissao + comissoes.valor(produto, sub);
        const Decimal quatro = quatroCasas ? uni : Decimal();
        Decimal pIcms = dec("P_ICMS"), pSt = dec("p_icms_st"), mva = dec("base_mva");
        QString cst = txt("cst");
        const int cstSemOrigem = digitos(cst).size() > 1 ? digitos(cst).mid(1).toInt() : digitos(cst).toInt();
        const Decimal mono = (cstSemOrigem == 2 || cstSemOrigem == 15 || cstSemOrigem == 53 || cstSemOrigem == 61) ? pSt : Decimal();
        if (marcado(it.value(QStringLiteral("chkDifalSt"))) && difalIcmSt) {
            pSt = pIcms - pSt;
            pIcms = Decimal();
            mva = Decimal();
        }
        // An imported good's interstate rate is 4 %, whatever the invoice's.
        const Decimal inter = difal ? aliquotaInterestadual(cst, e.cabDec("ICMS_INTER")) : Decimal();
        const Decimal dest = difal ? e.cabDec("ICMS_UF_DEST") : Decimal();
        const Decimal fcp = difal ? e.cabDec("ALIQ_FCP") : dec("aliq_fcp");
        // The F6 mark (the document shows the complement alone): COD_SER 1 on its item; an
        // ICMS-credit invoice keeps 2.
        int codSer = intDe(e.nota.cab.value(QStringLiteral("COD_SER")));
        if (intDe(it.value(QStringLiteral("COD_SER"))) == 1 && codSer != 2) codSer = 1;
        e.escrita.itens << LinhaNota{
            {QStringLiteral("NRO_VEN"), n(e.nroVen)}, {QStringLiteral("INTEGRADOR"), n(e.integrador)},
            {QStringLiteral("COD_MER"), n(produto)}, {QStringLiteral("CONTROL"), n(posicao)}, {QStringLiteral("CST_ITEM"), cst.left(4)},
            {QStringLiteral("CFOP_ITEM"), txt("cfop").left(5)}, {QStringLiteral("BASE_MVA_ITEM"), dz(e.z(dec("base_mva")))},
            {QStringLiteral("COD_CFOP_ITEM"), n(intDe(it.value(QStringLiteral("cod_cfop"))))},
            {QStringLiteral("NRO_TAB"), n(intDe(it.value(QStringLiteral("NRO_TAB"))))}, {QStringLiteral("COD_CLI"), n(e.cliente)},
            {QStringLiteral("NRO_NOT"), n(e.nota.digitarNumero ? e.nota.nroNotaDigitado : 0)}, {QStringLiteral("COD_SER"), n(codSer)},
            {QStringLiteral("QTD_MER"), dz(qtd)}, {QStringLiteral("MULTI"), QStringLiteral("1")}, {QStringLiteral("QTD_TOTAL"), dz(qtd)},
            {QStringLiteral("VLR_UNI"), dz(e.z(uni))}, {QStringLiteral("VLR_VEN_4"), dz(e.z(quatro))},
            {QStringLiteral("SUB_TOT"), dz(e.z(sub))}, {QStringLiteral("BASE_ICMS_ST"), dz(e.z(dec("base_icms_st")))},
            {QStringLiteral("VLR_ICMS_ST"), dz(e.z(dec("vlr_icms_st")))}, {QStringLiteral("BASE_ICMS"), dz(e.z(dec("BASE_ICMS")))},
            {QStringLiteral("VLR_ICMS"), dz(e.z(dec("VLR_ICMS")))}, {QStringLiteral("VLR_IPI"), dz(e.z(dec("VLR_IPI")))},
            {QStringLiteral("P_ICMS"), dz(e.z(pIcms))}, {QStringLiteral("P_ICMS_ST"), dz(e.z(pSt))},
            {QStringLiteral("P_ICMS_MONO"), dz(e.z(mono))}, {QStringLiteral("P_IPI"), dz(e.z(dec("P_IPI")))},
            {QStringLiteral("P_BASE_ICM"), dz(e.z(dec("P_BASE_ICM")))}, {QStringLiteral("P_DESC"), dz(e.z(pdesc))},
            {QStringLiteral("P_MVA"), dz(e.z(mva))}, {QStringLiteral("VLR_DESC"), dz(e.z(vlrDesc))},
            {QStringLiteral("TIPO_NOTA"), e.tipoNota}, {QStringLiteral("GRADE"), txt("Grade").left(30)},
            {QStringLiteral("ID_GRADE"), n(intDe(it.value(QStringLiteral("id_grade"))))},
            {QStringLiteral("LINHA_LIVRE1"), txt("LINHA_LIVRE1")}, {QStringLiteral("LINHA_LIVRE3"), txt("LINHA_LIVRE3").left(50)},
            {QStringLiteral("TIPO_ITEM"), txt("TIPO_ITEM").left(5)}, {QStringLiteral("NRO_ITEM"), n(posicao)},
            {QStringLiteral("ATO_COOP"), marcado(it.value(QStringLiteral("ato_c"))) ? QStringLiteral("T") : QStringLiteral("F")},
            {QStringLiteral("BASE_PC"), QStringLiteral("0")}, {QStringLiteral("ICMS_INTER"), dz(e.z(inter))},
            {QStringLiteral("ICMS_UF_DEST"), dz(e.z(dest))}, {QStringLiteral("ALIQ_FCP"), dz(e.z(fcp))},
            {QStringLiteral("ALIQ_FCP_ST"), dz(e.z(dec("aliq_fcp_st")))}, {QStringLiteral("VLR_FCP"), dz(e.z(dec("vlr_fcp")))},
            {QStringLiteral("BC_FCP"), dz(e.z(dec("bc_fcp")))}, {QStringLiteral("VLR_FCP_ST"), dz(e.z(dec("vlr_fcp_st")))},
            {QStringLiteral("BC_FCP_ST"), dz(e.z(dec("bc_fcp_st")))}, {QStringLiteral("VLR_DESP_ADU"), QStringLiteral("0")},
            {QStringLiteral("ITEM_PEDIDO"), n(intDe(it.value(QStringLiteral("item_pedido"))))},
        };
        // Complement, by the first that applies. Fuel and batches together keep the fuel row and
        // still record the sale batches (else the purchase batches keep stock they sold).
        const bool serial = marcado(it.value(QStringLiteral("e_serial"))), veiculo = marcado(it.value(QStringLiteral("e_veiculo"))),
                   combustivel = marcado(it.value(QStringLiteral("e_combustivel"))), lote = marcado(it.value(QStringLiteral("e_lote")));
        auto complemento = [&](const QStringList& linhas) {
            QStringList pares{QStringLiteral("NRO_VEN"), n(e.nroVen), QStringLiteral("INTEGRADOR"), n(e.integrador), QStringLiteral("COD_MER"), n(produto),
                              QStringLiteral("CONTROL"), n(posicao)};
            for (int i = 0; i < 10; ++i) pares << QStringLiteral("ADC_ITEM%1").arg(i + 1) << linhas.value(i).left(50);
            api.INSERTFILE(QStringLiteral("INFO_ADC_ITEM"), pares);
        };
        if (marcado(it.value(QStringLiteral("chkItem"))) && !serial && !veiculo && !combustivel && !lote) {
            QStringList l;
            for (int i = 1; i <= 10; ++i) l << txt(QStringLiteral("ADC%1").arg(i).toLatin1().constData());
            complemento(l);
        } else if (combustivel) {
            complemento({txt("Cod_ANP"), txt("Registro_CODIF"), dec("Qtd_temp_cons").toString(), txt("Sigla_uf_cons"), {}, {}, {}, {}, {},
                         kMarcaCombustivel});
        } else if (veiculo) {
            complemento({txt("chassi"), txt("xCor"), txt("nMotor"), txt("tpVeic"), {}, {}, {}, {}, {}, kMarcaVeiculo});
        } else if (lote) {
            complemento({{}, {}, {}, {}, {}, {}, {}, {}, {}, kMarcaLotesVenda});
        } else if (serial) {
            complemento({{}, {}, {}, {}, {}, {}, {}, {}, {}, kMarcaNumeroSerie + txt("nro_serie")});
        }
        if (lote) {
            const int controle = intDe(it.value(QStringLiteral("control")));
            for (const QVariantMap& l : e.nota.lotes) {
                if (intDe(l.value(QStringLiteral("COD_MER"))) != produto || intDe(l.value(QStringLiteral("control"))) != controle) continue;
                const Decimal q = decDe(l.value(QStringLiteral("QtdLote")));
                const QDate fab = l.value(QStringLiteral("Data_fab")).toDate(), val = l.value(QStringLiteral("Data_val")).toDate();
                const QString lote = l.value(QStringLiteral("NLote")).toString().left(20);
                const int idCod = intDe(l.value(QStringLiteral("id_cod")));
                api.INSERTFILE(QStringLiteral("LOTES_COMPRA"), {
                    QStringLiteral("INTEGRADORC"), n(e.integrador), QStringLiteral("NRO_NOTA"), n(e.nroVen), QStringLiteral("NRO_LOTE"), lote,
                    QStringLiteral("NRO_ITEM"), n(posicao), QStringLiteral("TIPO_OPE"), QStringLiteral("V"), QStringLiteral("ID_COD_O"), n(idCod),
                    QStringLiteral("COD_MER"), n(produto), QStringLiteral("COD_FOR"), n(e.cliente), QStringLiteral("TP_PROD"), l.value(QStringLiteral("tp_prod")).toString().left(1), QStringLiteral("DATA_FAB"), mda(fab),
                    QStringLiteral("DATA_VAL"), mda(val), QStringLiteral("DATA_COMPRA"), mda(e.emissao), QStringLiteral("QTD_LOTE"), dz(q)});
                vk::db::Query u(api.mainDb,
                                QStringLiteral("UPDATE LOTES_COMPRA SET QTD_DISP = QTD_DISP - :q WHERE ID_COD = :i AND COD_MER = :p AND "
                                               "TIPO_OPE = 'C' AND NRO_LOTE = :l AND DATA_FAB IS NOT DISTINCT FROM :f"),
                                {{QStringLiteral("q"), q}, {QStringLiteral("i"), idCod}, {QStringLiteral("p"), produto}, {QStringLiteral("l"), lote},
                                 {QStringLiteral("f"), fab.isValid() ? QVariant(fab) : QVariant()}});
                u.ExecSQL();
            }
        }
        if (serial && !txt("nro_serie").isEmpty()) {
            vk::db::Query u(api.mainDb,
                            QStringLiteral("UPDATE SERIALNUMBER SET NUMERO_CEL = 'NOTA VENDA', DATA_VENDA = :d, ATIVO = 'F', COD_CLI = :c, "
                                           "COD_VEN = :v, NRO_CUPOM = :n, NRO_CX = :x, NRO_ITEM = :i, VLR_VEN = :u "
                                           "WHERE CONTROL = (SELECT FIRST 1 CONTROL FROM SERIALNUMBER WHERE COD_MER = :p AND SERIALNUMBER = :s)"),
                            {{QStringLiteral("d"), e.emissao}, {QStringLiteral("c"), e.cliente}, {QStringLiteral("v"), e.vendedor},
                             {QStringLiteral("n"), e.nroVen}, {QStringLiteral("x"), e.integrador}, {QStringLiteral("i"), posicao},
                             {QStringLiteral("u"), uni}, {QStringLiteral("p"), produto}, {QStringLiteral("s"), txt("nro_serie")}});
            u.ExecSQL();
        }
        e.escrita.estoque << movimentosDaNota(e.estoque, produto, intDe(it.value(QStringLiteral("id_grade"))), qtd, e.emissao, txt("Grade"), txt("cfop"), e.nroVen);
        if (flex) {
            const int tabela = intDe(it.value(QStringLiteral("NRO_TAB")));
            const char* coluna = tabela == 1 ? "VLR_VEN" : tabela == 2 ? "VLR_VEN_2" : tabela == 3 ? "VLR_VEN_3" : tabela == 4 ? "CUSTO_OPE"
                                                                                                    : tabela == 5 ? "VLR_COM" : "VLR_CUS";
            const Decimal preco = decDe(api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"), {{QStringLiteral("c"), produto}},
                                                          QLatin1String(coluna))
                                            .value(QLatin1String(coluna)));
            totalFlex = r2(totalFlex + r2(qtd * preco));
        }
    }
}

// Receivables, cash desk and cash book of the payment kind.
void lancamentosFinanceiros(Estado& e)
{
    const NotaParaGravar& nota = e.nota;
    const QString nv = n(e.nroVen);
    const QString c = e.nomeCliente;
    const FormaPagamento f = nota.forma;
    const bool prazo = f == FormaPagamento::APrazo && !e.rendimento;
    const bool vistaPaga = ligado(e.config, "chkGrvRec_V_Vista");
    const QString tituloVista = nota.digitarNumero ? n(nota.nroNotaDigitado) : QStringLiteral("0");
    const Decimal rateComissao = (e.somaComissao.isZero() || e.total.isZero()) ? Decimal() : r2((e.somaComissao * Decimal(100)).divide(e.total, 6));
    if (prazo) {
        for (const Parcela& p : nota.parcelas)
            e.escrita.titulos << TituloNota{.cliente = e.cliente, .vendedor = e.vendedor, .parcela = p.numero, .totalParcelas = nota.parcelasDigitadas,
                                            .numero = e.tituloNumero, .observacao = QStringLiteral("Par Ref a venda:") + nv,
                                            .nomeCliente = e.nomeCliente, .emissao = e.emissao, .vencimento = p.vencimento, .valor = p.valor,
                                            .valorTitulo = e.total, .jurosDia = nota.taxaJuroDia, .comissao = rateComissao, .numeroOperacao = nv,
                                            .empresa = e.empresa};
        if (nota.entrada > Decimal())
            e.escrita.titulos << TituloNota{.recebido = true, .cliente = e.cliente, .vendedor = e.vendedor,
                                            .totalParcelas = nota.parcelas.isEmpty() ? 1 : nota.parcelas.last().numero, .numero = e.tituloNumero,
                                            .observacao = QStringLiteral("Par ref. nota de venda:") + nv, .nomeCliente = e.nomeCliente,
                                            .observacaoPagamento = QStringLiteral("Entrada ref. nota de venda:") + nv, .emissao = e.emissao,
                                            .valor = nota.entrada, .valorTitulo = e.total, .comissao = rateComissao, .numeroOperacao = nv,
                                            .empresa = e.empresa};
    } else if (f == FormaPagamento::Deposito) {
        if (!nota.depositoNoCaixa)
            e.escrita.titulos << TituloNota{.cliente = e.cliente, .vendedor = e.vendedor, .numero = e.tituloNumero,
                                            .observacao = QStringLiteral("Par ref. a deposito bancário da venda:") + nv, .nomeCliente = e.nomeCliente,
                                            .emissao = e.emissao, .vencimento = nota.depositoVencimento, .valor = e.total, .valorTitulo = e.total,
                                            .numeroOperacao = nv, .empresa = e.empresa};
    } else if (f == FormaPagamento::ChequePre) {
        e.escrita.cheques = ChequesNota{nota.cheques, e.nroVen, e.cliente, e.vendedor, e.nomeCliente, vk::frente::historicoChequeDaNota(e.nroVen),
                                        e.emissao};
    } else if (vistaPaga && f == FormaPagamento::AVista) {
        e.escrita.titulos << TituloNota{.recebido = true, .cliente = e.cliente, .vendedor = e.vendedor, .numero = tituloVista,
                                        .observacao = QStringLiteral("Par ref. nota de venda:") + nv, .nomeCliente = e.nomeCliente,
                                        .observacaoPagamento = QStringLiteral("Pagamento realizado automaticamente"), .emissao = e.emissao,
                                        .valor = e.total, .valorTitulo = e.total, .comissao = e.somaComissao, .numeroOperacao = nv,
                                        .empresa = e.empresa, .planoConta = nota.planoContas};
    }

    const Decimal entradaPrazo = nota.forma == FormaPagamento::APrazo ? nota.entrada : Decimal();
    const Decimal entradaCheque = nota.forma == FormaPagamento::ChequePre ? nota.entradaCheque : Decimal();
    const bool entrada = e.tipoNota == QLatin1String("E");
    if (ligado(e.config, "chkLib_Lanc_no_Caixa")) {
        auto desk = [&](int tipo, const Decimal& v, const QString& h, const QString& forma = {}) { e.escrita.caixa << LancamentoCaixaNota{tipo, v, h, forma}; };
        if (entrada) desk(2, e.total, QStringLiteral("NFE de compra: ") + nv + QStringLiteral("  ") + c);
        else if (f == FormaPagamento::AVista && vistaPaga) desk(7, e.total, QStringLiteral("Rec. ") + nv + QStringLiteral(" / 1 - ") + c);
        else if (f == FormaPagamento::AVista) desk(3, e.total, QStringLiteral("V.vista ") + nv + QStringLiteral("  ") + c);
        else if (f == FormaPagamento::APrazo) {
            desk(4, e.total, QStringLiteral("V.prazo ") + nv + QStringLiteral("  ") + c);
            if (entradaPrazo > Decimal()) desk(7, entradaPrazo, QStringLiteral("Rec. ENTRADA ") + nv + QStringLiteral(" / 1 -") + c);
        } else if (f == FormaPagamento::Deposito && nota.depositoNoCaixa)
            desk(3, e.total, QStringLiteral("Deposito bancário da venda: ") + nv + QStringLiteral("  ") + c, QStringLiteral("Deposito Banco"));
        else if (f == FormaPagamento::ChequePre && entradaCheque > Decimal())
            desk(3, entradaCheque, QStringLiteral("Entrada venda cheque: ") + nv + QStringLiteral("  ") + c, QStringLiteral("Cheque"));
        else if (f == FormaPagamento::Cheque) desk(10, e.total, QStringLiteral("V.cheque ") + nv + QStringLiteral("  ") + c, QStringLiteral("Cheque"));
        else if (f == FormaPagamento::Debito) desk(25, e.total, QString::fromUtf8("V.Cartão Débito ") + nv + QStringLiteral("  ") + c);
        else if (f == FormaPagamento::Credito) desk(18, e.total, QString::fromUtf8("V.Cartão Crédito ") + nv + QStringLiteral("  ") + c);
        else if (f == FormaPagamento::Extra)
            desk(13, e.total, QStringLiteral("V.") + nota.nomeFormaExtra + QStringLiteral(" ") + nv + QStringLiteral("  ") + c, nota.nomeFormaExtra);
    }
    if (ligado(e.config, "chkLib_Lanc_Cx_Geral")) {
        const QString pcVista = cfg(e.config, "pc_Venda_Vista");
        const int contaVista = cfg(e.config, "pc_Ven_Din").toInt();
        auto livro = [&](const QString& conta, const QString& h, const Decimal& v, int contaDin) {
            e.escrita.livro << LancamentoLivroNota{conta, h, v, e.emissao, contaDin};
        };
        if (entrada) livro(nota.planoContas, QStringLiteral("NFE de compra: ") + nv + QStringLiteral("  ") + c, e.total, nota.contaBancaria);
        else if (f == FormaPagamento::AVista) livro(nota.planoContas, QStringLiteral("Venda ") + nv + QStringLiteral("  ") + c, e.total, nota.contaBancaria);
        else if (f == FormaPagamento::APrazo) {
            if (entradaPrazo > Decimal())
                livro(cfg(e.config, "pc_Rec_Cli"), QStringLiteral("Entrada da venda ") + nv + QStringLiteral("  ") + c, entradaPrazo,
                      cfg(e.config, "pc_Rec_din").toInt());
            if (ligado(e.config, "chkLancaCx_V_Prazo"))
                livro(cfg(e.config, "Pc_Venda_Prazo"), QStringLiteral("Venda ") + nv + QStringLiteral("  ") + c, e.total, 0);
        } else if (f == FormaPagamento::Deposito && nota.depositoNoCaixa)
            livro(pcVista, QString::fromUtf8("Dep. bancário ") + nv + QStringLiteral("  ") + c, e.total, contaVista);
        else if (f == FormaPagamento::ChequePre && entradaCheque > Decimal())
            livro(pcVista, QStringLiteral("Entrada venda cheque ") + nv + QStringLiteral("  ") + c, entradaCheque, contaVista);
        else if (f == FormaPagamento::Cheque) livro(pcVista, QStringLiteral("Venda. cheque ") + nv + QStringLiteral("  ") + c, e.total, contaVista);
        else if (f == FormaPagamento::Debito) livro(pcVista, QStringLiteral("Venda. Debito ") + nv + QStringLiteral("  ") + c, e.total, contaVista);
        else if (f == FormaPagamento::Credito) livro(pcVista, QStringLiteral("Venda. Credito ") + nv + QStringLiteral("  ") + c, e.total, contaVista);
        else if (f == FormaPagamento::Extra)
            livro(pcVista, QStringLiteral("Venda. ") + nota.nomeFormaExtra + QStringLiteral(" ") + nv + QStringLiteral("  ") + c, e.total, contaVista);
    }
}

// Packages and deliveries the invoice came from.
void baixaOrigem(Operacao& op, TfrmFuncoesAplicativo& funcoes, const Estado& e)
{
    const NotaParaGravar& nota = e.nota;
    if (nota.origem != QLatin1String("PACOTE") && nota.origem != QLatin1String("COMPRA") && nota.origem != QLatin1String("ENTREGA")) return;
    TdtmAplicativo& api = op.aplicativo();
    const bool faturar = ligado(e.config, "chkFaturarPed");
    for (int pacote : nota.pacotes) {
        const QVariantMap p{{QStringLiteral("p"), pacote}};
        if (faturar) {
            api.UPDATEFILE(QStringLiteral("PACOTEVENDA"), QStringLiteral("TIP_VEN = 'F', FORMA_PAG = 'Venda', COD_OPERACAO = 2, CONDICIONAL = 'T'"),
                           QStringLiteral("NRO_PACOTE = :p"), p);
        } else {
            funcoes.GravaLog_Geral(QStringLiteral("Pct Baixa"),
                                   (QStringLiteral(" nro:") + n(pacote) + QStringLiteral("^ Venda:") + n(e.nroVen) + QStringLiteral("^ dat:") +
                                    e.emissao.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("^ cli:") + n(e.cliente))
                                       .left(100),
                                   true);
            api.DeleteRegistro(QStringLiteral("PACOTEVENDA"), QStringLiteral("NRO_PACOTE = :p"), p);
            api.DeleteRegistro(QStringLiteral("ITENSPACOTE"), QStringLiteral("NRO_PACOTE = :p"), p);
        }
        api.DeleteRegistro(QStringLiteral("PARCELAS_TMP"), QStringLiteral("NRO_DOC = :p AND TIPO_DOC = 'PACOTE'"), p);
    }
    if (nota.origem == QLatin1String("ENTREGA"))
        for (int entrega : nota.entregas)
            api.UPDATEFILE(QStringLiteral("ITENS_ENTREGA"), QStringLiteral("NOTA_IMP = 'T'"), QStringLiteral("NRO_ENT = :e"), {{QStringLiteral("e"), entrega}});
}

} // namespace

QString textoFormaPagamento(FormaPagamento f, const QString& nomeExtra, bool depositoNoCaixa)
{
    switch (f) {
    case FormaPagamento::AVista: return QStringLiteral("VENDA A VISTA");
    case FormaPagamento::APrazo: return QStringLiteral("VENDA A PRAZO");
    case FormaPagamento::Outras: return QStringLiteral("OUTRAS OPERACOES");
    case FormaPagamento::Deposito: return depositoNoCaixa ? QString::fromUtf8("DEPÓSITO BANCARIO") : QStringLiteral("DEPOSITO BANCARIO");
    case FormaPagamento::Cheque: return QStringLiteral("CHEQUE");
    case FormaPagamento::ChequePre: return QStringLiteral("CHEQUE PRE");
    case FormaPagamento::Credito: return QStringLiteral("CREDITO");
    case FormaPagamento::Debito: return QStringLiteral("DEBITO");
    case FormaPagamento::Extra: return nomeExtra.left(20);
    }
    return {};
}

QString nomeClienteNaNota(const QString& nome)
{
    return nome.trimmed().left(kTamanhoNomeClienteNota);
}

QString avisoNomeClienteEncurtado(const QString& nome)
{
    const QString n = nome.trimmed();
    if (n.size() <= kTamanhoNomeClienteNota) return {};
    return QString::fromUtf8("O nome do cliente \"%1\" tem %2 caracteres e a nota guarda até %3: será gravado como \"%4\". Confirma a nota?")
        .arg(n)
        .arg(n.size())
        .arg(kTamanhoNomeClienteNota)
        .arg(nomeClienteNaNota(n));
}

QStringList complementosLongos(const QList<QVariantMap>& itens)
{
    QStringList r;
    int posicao = 0;
    for (const QVariantMap& it : itens) {
        if (intDe(it.value(QStringLiteral("COD_MER"))) <= 0) continue;
        ++posicao;
        const QString c = it.value(QStringLiteral("LINHA_LIVRE1")).toString();
        if (c.size() > kTamanhoComplementoItem)
            r << QString::fromUtf8("O campo \"Complemento\" do item %1 (%2) aceita até %3 caracteres: o digitado tem %4.")
                     .arg(posicao)
                     .arg(it.value(QStringLiteral("nome_Mercadoria")).toString().trimmed())
                     .arg(kTamanhoComplementoItem)
                     .arg(c.size());
    }
    return r;
}

Decimal ZeraSeRendimento(bool rendimento, const Decimal& valor)
{
    return rendimento ? Decimal() : valor;
}

std::optional<vk::frente::MovimentoItem> movimentoDaNota(const EstoqueNota& e, int produto, int idGrade, const Decimal& quantidade, const QDate& data,
                                                        const QString& grade, const QString& cfop, int nroVen, bool desfaz)
{
    if (!e.gravaEstoque && !e.gravaEstoque2) return std::nullopt;
    vk::frente::MovimentoItem m;
    m.produto = produto;
    m.documento = nroVen;
    m.grade = grade;
    m.data = data;
    m.quantidade = quantidade;
    m.idGrade = idGrade;
    m.emiteFiscal = true;
    m.entrada = e.entrada != desfaz;
    m.empresa = e.empresa;
    m.apenasQtdEst2 = !e.gravaEstoque;
    m.historico = (e.entrada ? QStringLiteral("NF-E CFOP=") : QStringLiteral("NF-S CFOP=")) + cfop + QStringLiteral(" de ") + e.cliente;
    // The list's reversal of a deleted or reversed invoice logs "Excl. NF-S CFOP=...".
    if (desfaz) m.historico = QStringLiteral("Excl. ") + m.historico;
    return m;
}

QList<vk::frente::MovimentoItem> movimentosDaNota(EstoqueNota& e, int produto, int idGrade, const Decimal& quantidade, const QDate& data,
                                                 const QString& grade, const QString& cfop, int nroVen, bool desfaz)
{
    QList<vk::frente::MovimentoItem> r;
    const Decimal dasOrdens = e.gravaEstoque ? vk::vendas::tiraDasOrdens(e.dasOrdens, produto, quantidade) : Decimal();
    if (dasOrdens > Decimal()) {
        // What the orders took out moves the fiscal stock alone, as an invoice of orders always did.
        EstoqueNota so2 = e;
        so2.gravaEstoque = false;
        if (const auto m = movimentoDaNota(so2, produto, idGrade, dasOrdens, data, grade, cfop, nroVen, desfaz)) r << *m;
    }
    if (const Decimal resto = quantidade - dasOrdens; resto > Decimal() || dasOrdens.isZero())
        if (const auto m = movimentoDaNota(e, produto, idGrade, resto, data, grade, cfop, nroVen, desfaz)) r << *m;
    return r;
}

void LoadMercadoria(TfrmFuncoesAplicativo& funcoes, EstoqueNota& e, int produto, int idGrade, const Decimal& quantidade,
                    const QDate& data, const QString& grade, const QString& cfop, int nroVen, bool desfaz)
{
    for (const vk::frente::MovimentoItem& m : movimentosDaNota(e, produto, idGrade, quantidade, data, grade, cfop, nroVen, desfaz))
        vk::frente::MovimentaEstoqueItem(funcoes, m);
}

namespace {

// A return carries the taxes of the documents it references (the purchases it gives back, or
// the shop's own sale), in proportion to the quantity returned, whoever built it; the header's
// sums and total follow what its items change.
NotaParaGravar comTributosDevolvidos(const Contexto& ctx, const NotaParaGravar& recebida)
{
    TdtmAplicativo* api = ctx.atual(&Contexto::aplicativo);
    if (recebida.finalidade != 4 || !api) return recebida;
    QStringList chaves;
    for (const DocumentoReferenciado& d : recebida.referencias)
        if (!d.chave.trimmed().isEmpty()) chaves << d.chave.trimmed();
    const QHash<int, TributosReferenciados> documentos = chaves.isEmpty() ? QHash<int, TributosReferenciados>() : tributosReferenciados(*api, chaves);
    if (documentos.isEmpty()) return recebida;
    NotaParaGravar n = recebida;
    // Each tax value of the item, by the name the window's rows give it.
    struct Campo {
        const char* nome;
        Decimal ItemTributos::*valor;
        const char* cabecalho; // the header's sum it enters (nullptr: none)
    };
    static const Campo campos[] = {
        {"P_IPI", &ItemTributos::pIpi, nullptr},           {"VLR_IPI", &ItemTributos::vlrIpi, "VLR_IPI"},
        {"P_ICMS", &ItemTributos::pIcms, nullptr},         {"BASE_ICMS", &ItemTributos::baseIcms, "BASE_ICMS"},
        {"VLR_ICMS", &ItemTributos::vlrIcms, "VLR_ICMS"},  {"p_icms_st", &ItemTributos::pIcmsSt, nullptr},
        {"base_mva", &ItemTributos::baseMva, nullptr},     {"base_icms_st", &ItemTributos::baseIcmsSt, "BASE_ICMS_S"},
        {"vlr_icms_st", &ItemTributos::vlrIcmsSt, "VLR_ICMS_S"}, {"aliq_fcp", &ItemTributos::aliqFcp, nullptr},
        {"bc_fcp", &ItemTributos::bcFcp, nullptr},         {"vlr_fcp", &ItemTributos::vlrFcp, "VLR_FCP"},
        {"aliq_fcp_st", &ItemTributos::aliqFcpSt, nullptr}, {"bc_fcp_st", &ItemTributos::bcFcpSt, nullptr},
        {"vlr_fcp_st", &ItemTributos::vlrFcpSt, "VLR_FCP_ST"},
    };
    QHash<QString, Decimal> diferencas;
    for (QVariantMap& it : n.itens) {
        const auto doc = documentos.constFind(intDe(it.value(QStringLiteral("COD_MER"))));
        if (doc == documentos.constEnd()) continue;
        ItemTributos t;
        t.qtdMer = decDe(it.value(QStringLiteral("QTD_MER")));
        for (const Campo& c : campos) t.*c.valor = decDe(it.value(QLatin1String(c.nome)));
        const ItemTributos antes = t;
        if (!aplicaTributosReferenciados(t, *doc)) continue;
        for (const Campo& c : campos) {
            it.insert(QLatin1String(c.nome), QVariant::fromValue(t.*c.valor));
            if (c.cabecalho) diferencas[QLatin1String(c.cabecalho)] += t.*c.valor - antes.*c.valor;
        }
    }
    Decimal total;
    for (auto d = diferencas.cbegin(); d != diferencas.cend(); ++d) {
        n.cab.insert(d.key(), QVariant::fromValue(decDe(n.cab.value(d.key())) + d.value()));
        // The total holds the IPI given back, the ST and the poverty fund over it (vNF).
        if (d.key() == QLatin1String("VLR_IPI") || d.key() == QLatin1String("VLR_ICMS_S") || d.key() == QLatin1String("VLR_FCP_ST")) total += d.value();
    }
    n.cab.insert(QStringLiteral("VLR_TOTAL"), QVariant::fromValue(decDe(n.cab.value(QStringLiteral("VLR_TOTAL"))) + total));
    return n;
}

} // namespace

NotaGravada GravaNota(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const NotaParaGravar& recebida, const QTime& agora)
{
    NotaGravada r;
    // Referenced documents that do not pass their check are never stored.
    if (const QStringList faltas = verificaReferencias(recebida.tipoReferencia, recebida.referencias); !faltas.isEmpty()) {
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(faltas.first());
        return r;
    }
    // Nor a complementary invoice or a return without one.
    if (const QString m = verificaReferenciaDaFinalidade(recebida.finalidade, recebida.referencias.size()); !m.isEmpty()) {
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(m);
        return r;
    }
    NotaParaGravar devolvida;
    try {
        devolvida = comTributosDevolvidos(ctx, recebida);
    } catch (const vk::db::DbError& err) {
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(textoParaUsuario(err));
        return r;
    }
    const NotaParaGravar& nota = devolvida;
    // A complement longer than its column is refused, never cut.
    if (const QStringList longos = complementosLongos(nota.itens); !longos.isEmpty()) {
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(longos.join(QLatin1Char('\n')));
        return r;
    }
    // The DIFAL rates the document will carry, and an operation abroad to a customer abroad.
    const bool difal = marcado(nota.cab.value(QStringLiteral("E_NOTA_DIFAL")));
    if (difal) {
        const QStringList faltas = verificaDifal({decDe(nota.cab.value(QStringLiteral("ICMS_INTER"))), decDe(nota.cab.value(QStringLiteral("ICMS_UF_DEST"))),
                                                  decDe(nota.cab.value(QStringLiteral("ALIQ_FCP")))});
        if (!faltas.isEmpty()) {
            static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(faltas.first());
            return r;
        }
    }
    {
        QList<CfopDoItem> cfops;
        for (const QVariantMap& it : nota.itens)
            cfops.append({intDe(it.value(QStringLiteral("COD_MER"))), it.value(QStringLiteral("nome_Mercadoria")).toString(),
                          it.value(QStringLiteral("cfop")).toString()});
        if (const QStringList m = verificaCfopsDosItens(nota.cab.value(QStringLiteral("CFOP_NAT")).toString(), cfops); !m.isEmpty()) {
            static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(m.join(QLatin1Char('\n')));
            return r;
        }
    }
    if (TdtmReceber* rec = ctx.atual(&Contexto::receber)) {
        rec->dtmConectBanco(true);
        if (const QString m = verificaClienteExterior(*rec, nota.cab.value(QStringLiteral("CFOP_NAT")).toString(), intDe(nota.cab.value(QStringLiteral("COD_CLI"))));
            !m.isEmpty()) {
            static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(m);
            return r;
        }
    }
    Estado e{nota};
    e.config = ctx.atual(&Contexto::config);
    e.rendimento = marcado(nota.cab.value(QStringLiteral("NFE_RENDIMENTO")));
    e.cliente = intDe(nota.cab.value(QStringLiteral("COD_CLI")));
    e.vendedor = intDe(nota.cab.value(QStringLiteral("COD_VEN")));
    e.emissao = nota.cab.value(QStringLiteral("DATA_EMI")).toDate();
    e.total = e.cabDec("VLR_TOTAL");
    e.tipoNota = e.cabTxt("TIPO_NOTA").isEmpty() ? QStringLiteral("S") : e.cabTxt("TIPO_NOTA");
    const int empresaCab = intDe(nota.cab.value(QStringLiteral("COD_EMP")));
    e.empresa = empresaCab > 0 ? QStringLiteral("0") + n(empresaCab) : funcoes.Load_Cod_Empresa();
    e.entrada = nota.forma == FormaPagamento::APrazo && nota.entrada > Decimal() ? nota.entrada
                : nota.forma == FormaPagamento::ChequePre && nota.entradaCheque > Decimal() ? nota.entradaCheque
                                                                                            : Decimal();
    const bool muda = nota.alterarEstoque;
    bool muda2 = muda;
    if (!muda) {
        if (nota.origem == QLatin1String("OS") || nota.origem == QLatin1String("PACOTE")) muda2 = true;
        else if ((nota.origem == QLatin1String("CUPOM") || nota.origem == QLatin1String("ENTREGA")) && nota.tipoFonte == QLatin1String("MAT")) muda2 = true;
    }
    e.estoque.gravaEstoque = muda;
    e.estoque.gravaEstoque2 = muda2;
    e.estoque.entrada = e.tipoNota == QLatin1String("E");
    e.estoque.empresa = e.empresa;
    try {
        Operacao op(ctx);
        TdtmAplicativo& api = op.aplicativo();
        e.nroVen = api.BuscaGerador(QStringLiteral("GERA_CODIGO_NOTA_FISCAL"));
        e.integrador = integradorDoMomento(agora);
        e.nomeCliente = op.receber()
                            .primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), e.cliente}}, QStringLiteral("NOME"))
                            .value(QStringLiteral("NOME"))
                            .toString();
        e.estoque.cliente = e.nomeCliente;
        e.tituloNumero = nota.digitarNumero ? n(nota.nroNotaDigitado) : n(e.nroVen);
        const QString nroNota = nota.digitarNumero ? n(nota.nroNotaDigitado) : QStringLiteral("0");

        // The customer's ICMS deferral, read back by the next invoice.
        if (e.config && TextoParaBooleano(e.config->Busca_Valor_Referencia(QStringLiteral("chkDifer_de_icms")))) {
            const QVariantMap p{{QStringLiteral("c"), -e.cliente}};
            api.DeleteRegistro(QStringLiteral("DE_PARA"), QStringLiteral("COD_FOR = :c AND COD_MER_FOR = :c AND COD_MER_VORLEN = -12345"), p);
            api.INSERTFILE(QStringLiteral("DE_PARA"), {QStringLiteral("COD_FOR"), n(-e.cliente), QStringLiteral("COD_MER_FOR"), n(-e.cliente),
                                                       QStringLiteral("COD_MER_VORLEN"), QStringLiteral("-12345"), QStringLiteral("P_ICM"),
                                                       marcado(nota.cab.value(QStringLiteral("DIFERIMENTO"))) ? e.cabDec("P_DIFERIMENTO").toString() : QStringLiteral("0")});
        }
        const QString tipoRef = nota.tipoReferencia == QLatin1String("NFE")   ? QStringLiteral("REFNFE")
                                : nota.tipoReferencia == QLatin1String("CTE") ? QStringLiteral("REFCTE")
                                : nota.tipoReferencia == QLatin1String("NFP") ? QStringLiteral("REFNFP")
                                : nota.tipoReferencia == QLatin1String("ECF") ? QStringLiteral("REFECF")
                                                                              : QString();
        const int serieNfe = funcoes.Load_Numero_NF(QStringLiteral("CAPTURASERIENFE"), e.tipoNota, e.empresa.toInt(), 0);
        const Decimal pcom = e.cabDec("PERC_COM");
        const Decimal vlrCom = pcom > Decimal() ? e.z(r2((pcom * e.total).divide(Decimal(100), 6))) : Decimal();
        // Links to the documents the invoice came from.
        QList<LinkOperacao> links;
        QList<int> ordens;
        for (int o : nota.ordens)
            if (o > 0 && !ordens.contains(o)) ordens << o;
        if (!ordens.isEmpty()) {
            // The orders' own goods are out of stock already: the items move what goes beyond them.
            if (e.estoque.gravaEstoque) e.estoque.dasOrdens = vk::vendas::estoqueDasOrdens(api, ordens);
            if (const QString recusa = faturaOrdensNaNota(api, ordens, FaturaDaOrdem::Mercadorias, e.nroVen, e.cliente, e.emissao,
                                                          textoFormaPagamento(nota.forma, nota.nomeFormaExtra, nota.depositoNoCaixa));
                !recusa.isEmpty()) {
                static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(recusa);
                return r;
            }
        }
        if (nota.compraNota > 0) links << linkCompra(e.nroVen, e.cliente, nota.compraNota, nota.compraFornecedor);
        gravaLinks(api, links);
        if (e.config && !nota.usuario.isEmpty())
            e.config->Grava_Valor_Referencia(QStringLiteral("IndFinal_") + nota.usuario,
                                             e.cabTxt("IND_FINAL").isEmpty() ? QStringLiteral("Consumo") : e.cabTxt("IND_FINAL"));
        const QString pedido = digitos(e.cabTxt("NRO_PEDIDO"));
        e.escrita.cabecalho = LinhaNota{
            {QStringLiteral("NRO_VEN"), n(e.nroVen)}, {QStringLiteral("INTEGRADOR"), n(e.integrador)},
            {QStringLiteral("COD_CLI"), n(e.cliente)}, {QStringLiteral("DATA_EMI"), mda(e.emissao)},
            {QStringLiteral("DATA_PED"), mda(nota.cab.value(QStringLiteral("DATA_PEDIDO")).toDate())},
            {QStringLiteral("NOME_RESP"), e.cabTxt("RESPONSAVEL").left(30)}, {QStringLiteral("NRO_NOTA"), nroNota},
            {QStringLiteral("IND_FINAL"), e.cabTxt("IND_FINAL").left(10)}, {QStringLiteral("PERC_COM"), dz(pcom)},
            {QStringLiteral("VLR_COM"), dz(vlrCom)}, {QStringLiteral("NOTA_IMP"), QStringLiteral("F")},
            {QStringLiteral("SERIE_NFE"), n(serieNfe)}, {QStringLiteral("TIPO_NOTA"), e.tipoNota},
            {QStringLiteral("TIPO_IMP_NOTA"), marcado(nota.cab.value(QStringLiteral("NOTA_SERVICO"))) ? QStringLiteral("3") : QStringLiteral("0")},
            {QStringLiteral("MAN_RET"), QStringLiteral("0")},
            {QStringLiteral("COD_NAT"), n(intDe(nota.cab.value(QStringLiteral("COD_NAT"))))},
            {QStringLiteral("CFOP_NAT"), e.cabTxt("CFOP_NAT").left(10)}, {QStringLiteral("VLR_PRO"), dz(e.z(e.cabDec("VLR_PRO")))},
            {QStringLiteral("VLR_TOTAL"), dz(e.z(e.total))}, {QStringLiteral("COD_VEN"), n(e.vendedor)},
            {QStringLiteral("COD_SER"), n(intDe(nota.cab.value(QStringLiteral("COD_SER"))))},
            {QStringLiteral("DATA_SAI"), mda(nota.cab.value(QStringLiteral("DATA_SAI")).toDate())},
            {QStringLiteral("HORA_SAI"), e.cabTxt("HORA_SAI").left(8)},
            {QStringLiteral("NROTITULO"), textoFormaPagamento(nota.forma, nota.nomeFormaExtra, nota.depositoNoCaixa)},
            {QStringLiteral("VLR_CRE_TARVEX"), QStringLiteral("0")}, {QStringLiteral("BASE_ICMS_S"), dz(e.z(e.cabDec("BASE_ICMS_S")))},
            {QStringLiteral("VLR_ICMS_S"), dz(e.z(e.cabDec("VLR_ICMS_S")))}, {QStringLiteral("BASE_ICMS"), dz(e.z(e.cabDec("BASE_ICMS")))},
            {QStringLiteral("VLR_ICMS"), dz(e.z(e.cabDec("VLR_ICMS")))}, {QStringLiteral("VLR_IPI"), dz(e.z(e.cabDec("VLR_IPI")))},
            {QStringLiteral("VLR_FRE"), dz(e.z(e.cabDec("VLR_FRE")))}, {QStringLiteral("VLR_SEG"), dz(e.z(e.cabDec("VLR_SEG")))},
            {QStringLiteral("VLR_OUT"), dz(e.z(e.cabDec("VLR_OUT")))}, {QStringLiteral("VLR_DES"), dz(e.z(e.cabDec("VLR_DES")))},
            {QStringLiteral("VLR_SER"), dz(e.z(e.cabDec("VLR_SER")))}, {QStringLiteral("ALIQ_ISS"), dz(e.cabDec("ALIQ_ISS"))},
            {QStringLiteral("ALIQ_ICMS"), dz(e.cabDec("ALIQ_ICMS"))},
            {QStringLiteral("COD_TRA"), n(intDe(nota.cab.value(QStringLiteral("COD_TRA"))))},
            {QStringLiteral("NOM_TRA"), e.cabTxt("NOME_TRA").left(50)}, {QStringLiteral("NRO_TIT"), n(nota.finalidade)},
            {QStringLiteral("FINALIDADE_NFE"), n(nota.finalidade)},
            {QStringLiteral("GRAVA_ESTOQUE"), muda ? QStringLiteral("T") : QStringLiteral("F")},
            {QStringLiteral("GRAVA_ESTOQUE_2"), muda2 ? QStringLiteral("T") : QStringLiteral("F")},
            {QStringLiteral("NRO_MAN"), QStringLiteral("0")}, {QStringLiteral("NRO_PEDIDO"), QStringLiteral("0")},
            {QStringLiteral("NROPEDIDO_STR"), pedido.isEmpty() ? QStringLiteral("0") : pedido.left(20)},
            {QStringLiteral("TIPO_NREF"), tipoRef}, {QStringLiteral("NRO_N_C_REF"), QStringLiteral("0")},
            {QStringLiteral("VLR_BC_PC"), dz(e.z(e.cabDec("VLR_BC_PC")))}, {QStringLiteral("VLR_FCP"), dz(e.z(e.cabDec("VLR_FCP")))},
            {QStringLiteral("VLR_FCP_ST"), dz(e.z(e.cabDec("VLR_FCP_ST")))},
            {QStringLiteral("VLR_FCP_RET"), dz(e.z(e.cabDec("VLR_FCP_RET")))},
            {QStringLiteral("E_NOTA_DIFAL"), marcado(nota.cab.value(QStringLiteral("E_NOTA_DIFAL"))) ? QStringLiteral("T") : QStringLiteral("F")},
            {QStringLiteral("COD_EMP"), n(e.empresa.toInt())}, {QStringLiteral("VLR_ENTRADA"), dz(e.z(e.entrada))},
        };
        for (const DocumentoReferenciado& d : nota.referencias) {
            e.escrita.referencias << LinhaNota{{QStringLiteral("NRO_VEN"), n(e.nroVen)}, {QStringLiteral("INTEGRADOR"), n(e.integrador)},
                                               {QStringLiteral("TIPO_NREF"), tipoRef}, {QStringLiteral("NRO_N_C_REF"), n(d.numero)},
                                               {QStringLiteral("SERIE_NREF"), d.serie.left(5)}, {QStringLiteral("CHAVE_NREF"), d.chave.left(44)}};
            gravaLinks(api, linksDocumentoReferenciado(e.nroVen, e.cliente, d.numero, d.serie, d.chave));
        }
        QStringList obs;
        const QVariantMap colunas = colunasObservacao(nota.observacao);
        for (auto it = colunas.begin(); it != colunas.end(); ++it) obs << it.key() << it.value().toString();
        obs << QStringLiteral("COD_CLI") << n(e.cliente) << QStringLiteral("NRO_NOTA") << n(e.nroVen) << QStringLiteral("NRO_VEN") << n(e.nroVen)
            << QStringLiteral("COD_TRA") << n(intDe(nota.cab.value(QStringLiteral("COD_TRA")))) << QStringLiteral("NOM_TRA") << e.cabTxt("NOME_TRA").left(50)
            << QStringLiteral("END_TRA") << e.cabTxt("END_TRA").left(50) << QStringLiteral("CID_TRA") << e.cabTxt("CID_TRA").left(40)
            << QStringLiteral("UF_TRA") << e.cabTxt("UF_TRA").left(50) << QStringLiteral("FRE_CTA") << e.cabTxt("FRE_CTA").left(2)
            << QStringLiteral("PLA_VEI") << e.cabTxt("PLA_VEI").remove(QLatin1Char(' ')).left(10) << QStringLiteral("UF_VEI") << e.cabTxt("UF_VEI").left(2)
            << QStringLiteral("CNPJ_CPF_TRA") << e.cabTxt("CNPJ_TRA").left(20) << QStringLiteral("IE_TRA") << e.cabTxt("IE_TRA").left(20)
            << QStringLiteral("MARCA") << e.cabTxt("MARCA").left(20) << QStringLiteral("ESPECIE") << e.cabTxt("ESPECIE").left(20)
            << QStringLiteral("QUANTIDADE") << dz(e.cabDec("QUANTIDADE")) << QStringLiteral("NUMERO") << dz(e.cabDec("NUMERO"))
            << QStringLiteral("PESO_BRUTO") << dz(e.cabDec("PESO_BRUTO")) << QStringLiteral("PESO_LIQUIDO") << dz(e.cabDec("PESO_LIQUIDO"))
            << QStringLiteral("NOM_CLI") << nomeClienteNaNota(e.nomeCliente);
        api.INSERTFILE(QStringLiteral("OBSCORPONOTA"), obs);

        Decimal totalFlex;
        gravaItens(op, funcoes, e, totalFlex);
        const Decimal diferencaFlex = r2(e.cabDec("VLR_PRO") - totalFlex);
        if (ligado(e.config, "chkVlrFlex") && nota.origem == QLatin1String("ADD NEW") && !diferencaFlex.isZero())
            api.INSERTFILE(QStringLiteral("MOV_SALDO_FLEX"), {
                QStringLiteral("NRO_VENDA"), QStringLiteral("0") + n(e.nroVen), QStringLiteral("NRO_CX"), QStringLiteral("0") + n(e.integrador),
                QStringLiteral("DATA"), mda(e.emissao), QStringLiteral("HISTORICO"), QStringLiteral("Nota Fiscal - Venda Nr.") + n(e.nroVen),
                QStringLiteral("COD_VEN"), n(e.vendedor), QStringLiteral("COD_CLI"), n(e.cliente), QStringLiteral("VLR_VENDA"), dz(e.cabDec("VLR_PRO")),
                QStringLiteral("VLR_VENDA_ORIG"), dz(totalFlex), QStringLiteral("VLR_SALDO_FLEX"), dz(diferencaFlex)});
        lancamentosFinanceiros(e);
        escreveNota(op, funcoes, e.escrita);
        // The poverty-fund rate the next DIFAL invoice proposes: an invoice without DIFAL has
        // none (0) and leaves the remembered one as it was.
        if (e.config && difal) {
            const Decimal fcp = e.cabDec("ALIQ_FCP") * Decimal(100);
            e.config->Grava_Valor_Referencia(QStringLiteral("Aliq_FCP"), QString::number(fcp.round(0).toInt64()).rightJustified(2, QLatin1Char('0')));
        }
        baixaOrigem(op, funcoes, e);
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
        static_cast<vk::Gravacao&>(r) = vk::Gravacao::falha(QString::fromUtf8(kMsgTransacaoNaoEfetuada));
        return r;
    }
    r.nroVen = e.nroVen;
    r.integrador = e.integrador;
    return r;
}

// ---- the payment page ----

vk::frente::ParcelasGeradas geraParcelasNota(const TermosNota& t)
{
    vk::frente::TermosParcelas p;
    p.valorTitulo = t.total;
    p.entrada = t.entrada;
    p.vezes = t.vezes;
    p.periodo = t.periodo;
    p.jurosPercentual = t.juros;
    p.diaVencimento = t.diaVencimento;
    p.base = t.emissao;
    return vk::frente::geraParcelas(p);
}

ChecagemParcelas verificaSomaParcelas(QList<Parcela>& parcelas, const Decimal& totalPagamento, const Decimal& entrada, int vezes, int periodo,
                                      const QDate& emissao, bool creditoOk)
{
    ChecagemParcelas c;
    c.ok = creditoOk;
    const Decimal resto = r2(totalPagamento - entrada);
    if (resto <= Decimal()) c.avisos << QStringLiteral("Valor parcelado errado.");
    if (vezes <= 0) c.avisos << QString::fromUtf8("Número de parcelas não informado.");
    if (periodo <= 0) c.avisos << QString::fromUtf8("Período de dias não informado.");
    if (!c.avisos.isEmpty()) c.ok = false;
    const vk::frente::SomaParcelas s = vk::frente::verificaSoma(parcelas, totalPagamento, entrada, emissao);
    if (!s.vencidas.isEmpty()) {
        c.avisos << QString::fromUtf8("Vencimento menor que emissão.");
        c.ok = false;
    }
    if (s.fecha) return c;
    if (s.soma.isZero()) {
        c.avisos << QString::fromUtf8("As parcelas não foram geradas");
        c.ok = false;
        return c;
    }
    if (!parcelas.isEmpty()) parcelas.last().valor = r2(parcelas.last().valor + s.diferenca);
    c.avisos << QString::fromUtf8("A soma das parcelas não fecha com o valor total da nota");
    c.ok = false;
    return c;
}

ChecagemCheques verificaSomacheques(const QList<vk::frente::ChequeDigitado>& cheques, const Decimal& total, const Decimal& entrada,
                                    const QDate& emissao)
{
    ChecagemCheques c;
    Decimal soma;
    for (const vk::frente::ChequeDigitado& ch : cheques) {
        if (ch.banco < 1) c.avisos << QString::fromUtf8("Banco não informado.");
        if (vk::frente::numeroConta(ch.conta) < 1) c.avisos << QString::fromUtf8("Conta não informada.");
        if (ch.agencia < 1) c.avisos << QString::fromUtf8("Agencia não informada.");
        if (ch.vencimento < emissao) c.avisos << QString::fromUtf8("Vencimento menor que emissão.");
        if (ch.valor <= Decimal()) c.avisos << QString::fromUtf8("Valor não informado.");
        soma = r2(soma + ch.valor);
    }
    if (soma.isZero() && c.avisos.isEmpty()) {
        c.semCheques = true;
        c.avisos << QStringLiteral("Informar cheque(s).");
        return c;
    }
    if (r2(total) != r2(soma + entrada)) c.naoFecha = true;
    return c;
}

QString verificaChave(const QString& chave, bool cte)
{
    const QString d = chave.trimmed();
    if (d.size() < 44) return cte ? QStringLiteral("Chave do CTE deve ter 44 digitos") : QStringLiteral("Chave da NFE deve ter 44 digitos");
    // Digits, but for the issuer's CNPJ (characters 7 to 18), letters or digits since the
    // alphanumeric CNPJ.
    static const QRegularExpression formato(QStringLiteral("^[0-9]{6}[0-9A-Z]{12}[0-9]{26}$"));
    if (!formato.match(d).hasMatch() || vk::nfe::Modulo11NFE(d.left(43)) != d.mid(43, 1))
        return cte ? QString::fromUtf8("Chave do CTE inválido.") : QString::fromUtf8("Chave da NFE inválida.");
    return {};
}

QStringList verificaReferencias(const QString& tipo, const QList<DocumentoReferenciado>& refs)
{
    QStringList r;
    if (tipo.isEmpty() || tipo == QLatin1String("Nenhum")) return r;
    if (refs.isEmpty()) return {kReferenciaObrigatoria};
    for (const DocumentoReferenciado& d : refs) {
        if (tipo == QLatin1String("NFE") || tipo == QLatin1String("CTE")) {
            const QString m = verificaChave(d.chave, tipo == QLatin1String("CTE"));
            if (!m.isEmpty()) r << m;
        } else if (tipo == QLatin1String("NFP")) {
            if (d.numero <= 0) r << QString::fromUtf8("Obrigatório informar nota produtor");
            if (d.serie.trimmed().isEmpty()) r << QString::fromUtf8("Obrigatório informar série nota produtor");
        } else if (tipo == QLatin1String("ECF")) {
            if (d.numero <= 0) r << QString::fromUtf8("Obrigatório informar nro Cupom fiscal");
            if (d.serie.trimmed().isEmpty()) r << QString::fromUtf8("Obrigatório informar número de ordem da ECF ");
        }
    }
    return r;
}

} // namespace vk::notas
