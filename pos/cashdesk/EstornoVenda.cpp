#include "EstornoVenda.h"

#include <base/frmfuncvkq.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmCaixaVKQ.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <fiscal/nfe/EmissorNfe.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/os/Drives.h>
#include <base/ModelosImpressora.h>
#include <core/rules/FaturamentoDaOrdem.h>

#include <QDir>
#include <QRegularExpression>

namespace vk::caixa {

namespace {

vk::Decimal dec(const QVariant& v)
{
    return vk::decimalOf(v).value_or(vk::Decimal());
}

QString texto(const QVariantMap& l, const char* coluna)
{
    return l.value(QLatin1String(coluna)).toString().trimmed();
}

bool ligado(const Contexto& ctx, const char* chave)
{
    return ctx.config && TextoParaBooleano(ctx.config->Busca_Valor_Referencia(QLatin1String(chave)).trimmed());
}

QString ajuste(const Contexto& ctx, const char* chave)
{
    return ctx.config ? ctx.config->Busca_Valor_Referencia(QLatin1String(chave)).trimmed() : QString();
}

const QString kChaveCupom = QStringLiteral("NRO_CUPOM = :cupom AND NRO_CX = :caixa AND DATA_CUPOM = :data");

QVariantMap parametros(const ChaveVenda& c)
{
    return {{QStringLiteral("cupom"), c.cupom}, {QStringLiteral("caixa"), c.caixa}, {QStringLiteral("data"), c.data}};
}

VendaGravada lida(TdtmReceber* receber, const QVariantMap& l)
{
    VendaGravada v;
    v.chave = {l.value(QStringLiteral("NRO_CUPOM")).toInt(), l.value(QStringLiteral("NRO_CX")).toInt(),
               l.value(QStringLiteral("DATA_CUPOM")).toDate()};
    v.modeloEcf = texto(l, "MODELO_ECF").toUpper();
    v.tipVen = texto(l, "TIP_VEN").toUpper();
    v.formaPag = texto(l, "FORMA_PAG").toUpper();
    v.formaPag2 = texto(l, "FORMA_PAG2").toUpper();
    v.baixaEstoque = texto(l, "BAIXA_ESTOQUE").toUpper() != QLatin1String("F");
    v.entregaPendente = texto(l, "ENTREGA_PENDENTE").toUpper() == QLatin1String("T");
    v.segundoCaixa = l.value(QStringLiteral("END_CLI")).toString().mid(49, 1) == QLatin1String("*");
    v.codCli = l.value(QStringLiteral("COD_CLI")).toInt();
    v.codEmp = l.value(QStringLiteral("COD_EMP")).toInt();
    v.codCartao = SoNumeros(texto(l, "PED_BON")).left(9).toInt();
    v.vlrPro = dec(l.value(QStringLiteral("VLR_PRO")));
    v.subTot = dec(l.value(QStringLiteral("SUB_TOT")));
    v.vlrPag = dec(l.value(QStringLiteral("VLR_PAG")));
    v.vlrPag2 = dec(l.value(QStringLiteral("VLR_PAG2")));
    v.vlrTro = dec(l.value(QStringLiteral("VLR_TRO")));
    v.trocoAmigo = dec(l.value(QStringLiteral("VLR_TROCO_AMIGO")));
    v.creditoUsado = dec(l.value(QStringLiteral("VLR_CRE_USADO")));
    if (receber && v.codCli > 0)
        v.nomeCliente = receber->primeiraLinha(QStringLiteral("CLIENTES"), QStringLiteral("CODIGO = :c"), {{QStringLiteral("c"), v.codCli}},
                                               QStringLiteral("NOME"))
                            .value(QStringLiteral("NOME"))
                            .toString()
                            .trimmed();
    return v;
}

// One item's quantity back into stock, the way the sale took it out.
void LoadMercadoria(TfrmFuncoesAplicativo& f, const VendaGravada& v, const QVariantMap& item, bool soFiscal, const QString& tipoDocumento,
                    bool pendente)
{
    const int produto = item.value(QStringLiteral("COD_MER")).toInt();
    const vk::Decimal qtd = dec(item.value(QStringLiteral("QTD_VEN")));
    const QString q = qtd.toString();
    f.EstoqueProducao(produto, QStringLiteral("+"), qtd);
    QStringList triplas;
    if (pendente && v.entregaPendente) triplas << QStringLiteral("Qtd_est_pend") << q << QStringLiteral("-");
    if (documentoDoTexto(tipoDocumento) == DocumentoVenda::Mfd || documentoDoTexto(tipoDocumento) == DocumentoVenda::Nfce)
        triplas << QStringLiteral("qtd_est_2") << q << QStringLiteral("+");
    if (!soFiscal) triplas << QStringLiteral("qtd_est") << q << QStringLiteral("+");
    f.Ajusta_Mercadoria(produto, triplas, QStringLiteral("0") + QString::number(v.codEmp));
    if (!soFiscal)
        f.GravaLogEstoque(produto, QStringLiteral("Excl. CFV. ") + QString::number(v.chave.cupom), v.chave.cupom, qtd,
                          QStringLiteral("+"), item.value(QStringLiteral("DATA_CUPOM")).toDate());
    f.Ajusta_Mercadoria_Est_Grade(QString::number(produto), texto(item, "GRADE"), qtd, item.value(QStringLiteral("ID_GRADE")).toInt());
}

// Serial numbers sold: one bought from a supplier goes back on sale, one registered by the sale
// itself disappears.
void estornaSeriais(TdtmAplicativo& api, const ChaveVenda& c)
{
    const QString onde = QStringLiteral("NRO_CUPOM = :cupom AND NRO_CX = :caixa AND DATA_VENDA = :data");
    for (const QVariantMap& s : api.linhas(QStringLiteral("SERIALNUMBER"), onde, parametros(c), {},
                                           QStringLiteral("CONTROL, COD_FOR, NRO_NOT, INTEGRADORC"))) {
        const QVariantMap controle{{QStringLiteral("c"), s.value(QStringLiteral("CONTROL"))}, {QStringLiteral("cupom"), c.cupom},
                                   {QStringLiteral("caixa"), c.caixa}};
        const QString linha = QStringLiteral("CONTROL = :c AND NRO_CUPOM = :cupom AND NRO_CX = :caixa");
        const bool deCompra = s.value(QStringLiteral("COD_FOR")).toInt() != 0 || s.value(QStringLiteral("NRO_NOT")).toInt() != 0
            || s.value(QStringLiteral("INTEGRADORC")).toInt() != 0;
        if (deCompra)
            api.UPDATEFILE(QStringLiteral("SERIALNUMBER"),
                           QStringLiteral("ATIVO = 'T', COD_CLI = 0, COD_VEN = 0, NRO_CUPOM = 0, NRO_CX = 0, NRO_ITEM = 0, VLR_VEN = 0"), linha,
                           controle);
        else
            api.DeleteRegistro(QStringLiteral("SERIALNUMBER"), linha, controle);
    }
}

// The sale's lots: each quantity back to its purchase lot, then the sale rows go.
void estornaLotes(TdtmAplicativo& api, const VendaGravada& v)
{
    const QString onde = QStringLiteral("TIPO_OPE = 'V' AND NRO_NOTA = :cupom AND INTEGRADORC = :caixa AND COD_FOR = :cli");
    const QVariantMap p{{QStringLiteral("cupom"), v.chave.cupom}, {QStringLiteral("caixa"), v.chave.caixa}, {QStringLiteral("cli"), v.codCli}};
    for (const QVariantMap& l : api.linhas(QStringLiteral("LOTES_COMPRA"), onde, p, {}, QStringLiteral("COD_MER, DATA_FAB, NRO_LOTE, QTD_LOTE")))
        api.UPDATEFILE(QStringLiteral("LOTES_COMPRA"), QStringLiteral("QTD_DISP = QTD_DISP + :q"),
                       QStringLiteral("COD_MER = :m AND DATA_FAB = :f AND NRO_LOTE = :l AND TIPO_OPE = 'C'"),
                       {{QStringLiteral("q"), QVariant::fromValue(dec(l.value(QStringLiteral("QTD_LOTE"))))},
                        {QStringLiteral("m"), l.value(QStringLiteral("COD_MER"))},
                        {QStringLiteral("f"), l.value(QStringLiteral("DATA_FAB"))},
                        {QStringLiteral("l"), l.value(QStringLiteral("NRO_LOTE"))}});
    api.DeleteRegistro(QStringLiteral("LOTES_COMPRA"), onde, p);
}

struct Lancamento {
    int tipo = 0;
    QString historico, forma;
    int cartao = 0;
};

// The desk entry that takes back a payment form, as the storing posted it (kind by the form's
// name, the card company's entry by its code). Kind 0: the form posted nothing.
Lancamento lancamentoDaForma(TfrmFuncoesAplicativo& f, TdtmAplicativo& api, const VendaGravada& v, const QString& forma,
                             const QString& fim)
{
    QString outros;
    f.Nome_forma_Cx_outros(outros);
    if (forma == QLatin1String("DINHEIRO")) return {5, QStringLiteral("Est.Venda Vista ") + fim, forma};
    if (forma == QLatin1String("CHEQUE") || forma == QLatin1String("CHEQUE CONS")) return {14, QStringLiteral("Est.Venda Cheque ") + fim, forma};
    if (forma == QLatin1String("CHEQUE PRE")) return {15, QString::fromUtf8("Est.Venda Cheque_Pré ") + fim, forma};
    if (forma == QLatin1String("TICKET")) return {16, QStringLiteral("Est.Venda Ticket ") + fim, forma};
    if (forma == QLatin1String("OUTROS")) return {17, QStringLiteral("Est.Venda Outros ") + fim, forma};
    if (forma == outros.toUpper()) return {17, QStringLiteral("Est.Venda ") + outros + QLatin1Char(' ') + fim, forma};
    const bool credito = forma == QLatin1String("CARTAO CREDITO");
    if (!credito && forma != QLatin1String("CARTAO DEBITO")) return {};
    const int tipo = credito ? 19 : 26;
    const QString rotulo = credito ? QString::fromUtf8("Est.Venda Cartão Crédito ") : QString::fromUtf8("Est.Venda Cartão Débito ");
    // Without a card company the credit card's history has no blank before the coupon number.
    if (v.codCartao <= 0) return {tipo, (credito ? rotulo.trimmed() : rotulo) + fim, forma};
    const QVariantMap cartao = api.primeiraLinha(QStringLiteral("CARTAO_CREDITO"), QStringLiteral("COD_CAR = :c"),
                                                 {{QStringLiteral("c"), v.codCartao}}, QStringLiteral("NOM_CAR, TIPO_CAR"));
    if (texto(cartao, "TIPO_CAR").toUpper() != (credito ? QLatin1String("C") : QLatin1String("D"))) return {};
    const QString nome = texto(cartao, "NOM_CAR");
    return {tipo, rotulo + nome + QLatin1Char(' ') + fim, nome, v.codCartao};
}

} // namespace

std::optional<VendaGravada> localizaVenda(const Contexto& ctx, const ChaveVenda& chave, bool cupomAdc)
{
    TdtmAplicativo& api = ctx.modAplicativo();
    if (ctx.receber) ctx.receber->dtmConectBanco(true); // the customer's name
    QVariantMap l = api.primeiraLinha(QStringLiteral("CUPOM_FISCAL"), kChaveCupom, parametros(chave));
    bool umAMenos = false;
    if (l.isEmpty() && cupomAdc && chave.cupom > 1) {
        l = api.primeiraLinha(QStringLiteral("CUPOM_FISCAL"), kChaveCupom, parametros({chave.cupom - 1, chave.caixa, chave.data}));
        umAMenos = true;
    }
    if (l.isEmpty()) return std::nullopt;
    VendaGravada v = lida(ctx.receber, l);
    v.umAMenos = umAMenos;
    return v;
}

bool creditoDaVenda(const QString& obsCre, int cupom)
{
    const QRegularExpression numero(QStringLiteral("(?<!\\d)0*%1(?!\\d)").arg(cupom));
    return numero.match(obsCre).hasMatch();
}

ValoresEstorno valoresEstorno(const VendaGravada& v, bool segundaForma)
{
    ValoresEstorno r;
    if (!segundaForma || v.vlrPag2 <= vk::Decimal()) {
        r.primeira = v.subTot;
        return r;
    }
    r.primeira = (v.vlrPag - v.vlrPag2).round(2);
    r.segunda = v.vlrPag2;
    if (v.vlrTro > vk::Decimal()) {
        vk::Decimal* menos;
        if (v.formaPag2 == QLatin1String("DINHEIRO")) menos = &r.segunda;
        else if (v.formaPag == QLatin1String("DINHEIRO")) menos = &r.primeira;
        else if (v.tipVen == QLatin1String("P")) menos = &r.segunda;
        else menos = r.segunda > r.primeira ? &r.segunda : &r.primeira;
        *menos = (*menos - v.vlrTro).round(2);
    }
    return r;
}

void CancelaCupom(TfrmFuncoesAplicativo& f, Operacao& op, const VendaGravada& v, const QString& tipoDocumento)
{
    const Contexto& ctx = op.contexto();
    TdtmAplicativo& api = op.aplicativo();
    ctx.modReceber().dtmConectBanco(true);
    TdtmReceber& receber = op.receber();
    const bool caixaGeral = ligado(ctx, "chkLib_Lanc_Cx_Geral");
    // Every database is joined before anything is written.
    if (caixaGeral && ctx.caixa) {
        ctx.caixa->dtmConectBanco(true);
        op.caixa();
    }
    const ChaveVenda& c = v.chave;
    const QVariantMap chave = parametros(c);
    QString titulo = ajuste(ctx, "edtTituloTroco");
    if (titulo.isEmpty()) titulo = QStringLiteral("Troco amigo");

    const QList<QVariantMap> itens = api.linhas(QStringLiteral("ITENSCUPOM"), kChaveCupom, chave, QStringLiteral("NRO_ITEM"),
                                                QStringLiteral("COD_MER, QTD_VEN, DATA_CUPOM, GRADE, ID_GRADE, NRO_CUPOM"));
    estornaSeriais(api, c);
    if (ligado(ctx, "chkLoteCompra")) estornaLotes(api, v);

    // Stock: a sale that moved it gets it all back; one that did not only its fiscal stock (when
    // the printer counted it); a service order's coupon only ever moved the fiscal stock.
    const bool pendente = ligado(ctx, "chkPendente");
    for (const QVariantMap& item : itens) {
        if (v.tipVen == QLatin1String("OS")) LoadMercadoria(f, v, item, true, tipoDocumento, pendente);
        else if (v.baixaEstoque) LoadMercadoria(f, v, item, false, tipoDocumento, pendente);
        else if (documentoDoTexto(tipoDocumento) == DocumentoVenda::Mfd) LoadMercadoria(f, v, item, true, tipoDocumento, pendente);
    }

    // Credits the sale created: the customer's of the sale's day whose observation names the coupon.
    for (const QVariantMap& cr : receber.linhas(QStringLiteral("CREDITOS"), QStringLiteral("COD_CLI = :cli AND DATA_EMI = :data"),
                                                {{QStringLiteral("cli"), v.codCli}, {QStringLiteral("data"), c.data}}, {},
                                                QStringLiteral("COD_CRE, OBS_CRE")))
        if (creditoDaVenda(cr.value(QStringLiteral("OBS_CRE")).toString(), c.cupom))
            receber.DeleteRegistro(QStringLiteral("CREDITOS"), QStringLiteral("COD_CRE = :c AND COD_CLI = :cli"),
                                   {{QStringLiteral("c"), cr.value(QStringLiteral("COD_CRE"))}, {QStringLiteral("cli"), v.codCli}});
    api.DeleteRegistro(QStringLiteral("MOV_SALDO_FLEX"), QStringLiteral("NRO_VENDA = :cupom AND NRO_CX = :caixa"),
                       {{QStringLiteral("cupom"), c.cupom}, {QStringLiteral("caixa"), c.caixa}});
    api.DeleteRegistro(QStringLiteral("ITENSCUPOM"), kChaveCupom, chave);
    api.DeleteRegistro(QStringLiteral("CUPOM_FISCAL"), kChaveCupom, chave);
    // The service order the coupon billed through its package is billed no more.
    vk::notas::reabreOrdemDoCupom(api, c.cupom, c.data);
    if (ligado(ctx, "chkcartao_fid"))
        receber.DeleteRegistro(QStringLiteral("MOV_CARTAO_FIDELIDADE"), QStringLiteral("COD_CLI = :cli AND NRO_VEN = :cupom AND COD_CX = :caixa"),
                               {{QStringLiteral("cli"), v.codCli}, {QStringLiteral("cupom"), c.cupom}, {QStringLiteral("caixa"), c.caixa}});

    // Instalments: what was already received is given back below, then titles and payments go.
    vk::Decimal recebido;
    int contaBanco = 0;
    const QString titulos = QStringLiteral("COD_CLI = :cli AND TIPO_OP = 'CF' AND NUMERO_OP = :cupom AND NUMERO_CX = :caixa");
    const QVariantMap pTitulos{{QStringLiteral("cli"), v.codCli}, {QStringLiteral("cupom"), c.cupom}, {QStringLiteral("caixa"), c.caixa}};
    if (v.tipVen == QLatin1String("P")) {
        const QList<QVariantMap> pagos = receber.linhas(QStringLiteral("CONTASRECEBIDAS"), titulos, pTitulos, QStringLiteral("NRO_PAR"),
                                                        QStringLiteral("VLR_PAG, COD_CON_BAN"));
        for (const QVariantMap& p : pagos) recebido += dec(p.value(QStringLiteral("VLR_PAG")));
        if (!pagos.isEmpty()) contaBanco = pagos.first().value(QStringLiteral("COD_CON_BAN")).toInt();
        receber.DeleteRegistro(QStringLiteral("CONTASRECEBIDAS"), titulos, pTitulos);
        receber.DeleteRegistro(QStringLiteral("CONTASARECEBER"), titulos, pTitulos);
    }
    const QString cheques = QStringLiteral("COD_CLI = :cli AND TIPO_OPE = 'CF' AND NRO_OPE = :cupom");
    const QVariantMap pCheques{{QStringLiteral("cli"), v.codCli}, {QStringLiteral("cupom"), c.cupom}};
    for (const QVariantMap& ch : receber.linhas(QStringLiteral("CHEQUES"), cheques, pCheques, {}, QStringLiteral("COD_CHEQUE")))
        receber.DeleteRegistro(QStringLiteral("CONTASARECEBER"), QStringLiteral("TIPO_OP = 'CHEQUE' AND NUMERO_OP = :c AND NUMERO_CX = 0"),
                               {{QStringLiteral("c"), ch.value(QStringLiteral("COD_CHEQUE"))}});
    receber.DeleteRegistro(QStringLiteral("CHEQUES"), cheques, pCheques);

    // The customer credit the sale spent comes back as a new credit. The storing spends it
    // whether or not the sale moves stock, so it is given back in every case (the credit is
    // the customer's money).
    if (v.creditoUsado > vk::Decimal()) {
        receber.INSERTFILE(QStringLiteral("CREDITOS"), {
            QStringLiteral("COD_CRE"), QString::number(receber.BuscaGerador(QStringLiteral("GERA_CODIGO_CREDITO"))),
            QStringLiteral("COD_CLI"), QString::number(v.codCli),
            QStringLiteral("DATA_EMI"), FormataDataPadrao(QStringLiteral("MM/DD/AAAA"), QDate::currentDate()),
            QStringLiteral("VALOR_CRE"), v.creditoUsado.toString(),
            QStringLiteral("VLR_ORIGINAL"), QStringLiteral("0"),
            QStringLiteral("OBS_CRE"), (QStringLiteral("Estorno de venda ") + QString::number(c.cupom) + QStringLiteral(" / ") + v.nomeCliente).left(50),
        });
        f.GravaHistorico_(24, v.creditoUsado, QString::fromUtf8("Estorno de crédito de ") + v.nomeCliente, QStringLiteral("Creditos de cliente"),
                          false, false, 0, 0);
    }

    // Money: only a sale that moved stock posted desk entries and cash-book movements.
    if (v.baixaEstoque) {
        const QString fim = QString::number(c.cupom) + QStringLiteral("  ") + v.nomeCliente;
        const QString historicoCaixaGeral = QStringLiteral("Est.Venda ") + fim;
        const bool prazo = v.tipVen == QLatin1String("P");
        const QDate hoje = QDate::currentDate();
        auto lanca = [&](const Lancamento& l, const vk::Decimal& valor, bool segundo) {
            if (l.tipo == 0) return;
            // A card company's entry goes where the storing put it: the first operator's desk.
            f.GravaHistorico_(l.tipo, valor, l.historico, l.forma, l.cartao > 0 ? false : segundo, false, l.cartao, 0);
        };
        auto caixaGeralLanca = [&](const char* conta, const QString& historico, const vk::Decimal& valor, int dinheiro) {
            f.LancaCaixaGeral(op, ajuste(ctx, conta), historico, valor, hoje, dinheiro);
        };
        const ValoresEstorno val = valoresEstorno(v, ligado(ctx, "chkSegunda_forma_pag"));
        if (val.segunda > vk::Decimal()) {
            // The second form was posted by its name, whatever the kind of sale.
            lanca(lancamentoDaForma(f, api, v, v.formaPag2, fim), val.segunda, v.segundoCaixa);
            if (!prazo && caixaGeral) caixaGeralLanca("pc_Est_Venda_Vista", historicoCaixaGeral, val.segunda, ajuste(ctx, "pc_Ven_din").toInt());
        }
        if (v.trocoAmigo > vk::Decimal())
            f.GravaHistorico_(102, v.trocoAmigo, QStringLiteral("Est.") + titulo + QStringLiteral(": ") + fim, v.formaPag, v.segundoCaixa, false, 0, 0);
        if (prazo)
            lanca({6, QStringLiteral("Est.Venda Prazo ") + fim, QStringLiteral("Venda a Prazo")}, val.primeira, v.segundoCaixa);
        else if (v.tipVen == QLatin1String("OS"))
            lanca({9, QStringLiteral("Est.Venda OS ") + fim, QString()}, val.primeira, v.segundoCaixa);
        else
            lanca(lancamentoDaForma(f, api, v, v.formaPag, fim), val.primeira, v.segundoCaixa);
        if (caixaGeral) {
            if (!prazo) caixaGeralLanca("pc_Est_Venda_Vista", historicoCaixaGeral, val.primeira, ajuste(ctx, "pc_Ven_din").toInt());
            else if (ligado(ctx, "chkLancaCx_V_Prazo")) caixaGeralLanca("Pc_Est_Venda_Prazo", historicoCaixaGeral, val.primeira, 0);
        }
        if (recebido > vk::Decimal()) {
            const QString historico = QStringLiteral("Est.Rec. ") + fim;
            f.GravaHistorico_(8, recebido, historico, QStringLiteral("Estorna Recebimento"), v.segundoCaixa, false, 0, 0);
            if (caixaGeral)
                caixaGeralLanca("pc_Est_Rec_Cli", historico, recebido, contaBanco > 0 ? contaBanco : ajuste(ctx, "pc_Rec_din").toInt());
        }
    }

    if (documentoDoTexto(v.modeloEcf) == DocumentoVenda::Nfce)
        api.INSERTFILE(QStringLiteral("OBSCORPONOTA"), {
            QStringLiteral("NRO_NOTA"), QString::number(c.cupom),
            QStringLiteral("COD_CLI"), QString::number(v.codCli),
            QStringLiteral("NRO_VEN"), QString::number(c.caixa),
            QStringLiteral("COD_TRA"), QStringLiteral("65"),
            QStringLiteral("HIST1"), v.nomeCliente.left(50),
            QStringLiteral("HIST3"), v.vlrPro.toString() + QLatin1Char('^') + v.subTot.toString(),
        });
}

QString estornaVendaGravada(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, const ChaveVenda& chave,
                            const QString& tipoDocumento)
{
    const auto venda = localizaVenda(ctx, chave, false);
    if (!venda)
        return QStringLiteral("Venda não encontrada: cupom %1, caixa %2, %3.")
            .arg(chave.cupom)
            .arg(chave.caixa)
            .arg(chave.data.toString(QStringLiteral("dd/MM/yyyy")));
    try {
        Operacao op(ctx);
        CancelaCupom(funcoes, op, *venda, tipoDocumento);
        if (!op.commit()) return op.erro().isEmpty() ? QStringLiteral("O estorno não foi gravado.") : op.erro();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

namespace {
bool conectaFiscal(TdtmNFE& nfe)
{
    if (nfe.mainDb.connected()) return true;
    try {
        nfe.dtmConectBanco(true);
    } catch (const std::exception&) {
    }
    return nfe.mainDb.connected();
}
} // namespace

QList<ChaveVenda> vendasComNfceCancelada(const Contexto& ctx)
{
    QList<ChaveVenda> r;
    // Without the fiscal database (a shop that issues no NFC-e) there is nothing to finish; one
    // not connected yet is connected (a cancellation the opening missed would stay half done).
    if (!ctx.nfe || !ctx.aplicativo || !ctx.aplicativo->mainDb.connected() || !conectaFiscal(*ctx.nfe)) return r;
    vk::db::Query canceladas(ctx.nfe->mainDb,
                             QStringLiteral("SELECT NRO_NOTA, SERIE_NOTA FROM DANFENFE WHERE MODELO_NF = 65 AND STATUS_NFE = 6 "
                                            "AND (DATA_ENVIO IS NULL OR DATA_ENVIO >= :d)"),
                             {{QStringLiteral("d"), QDate::currentDate().addDays(-7)}});
    for (canceladas.Open(); !canceladas.Eof(); canceladas.Next()) {
        const int numero = canceladas.Fields(0).AsInteger();
        const int serie = canceladas.Fields(1).AsString().trimmed().toInt();
        vk::db::Query venda(ctx.aplicativo->mainDb,
                            QStringLiteral("SELECT DATA_CUPOM FROM CUPOM_FISCAL WHERE NRO_CUPOM = :n AND NRO_CX = :s AND MODELO_ECF = 'NFC-E'"),
                            {{QStringLiteral("n"), numero}, {QStringLiteral("s"), serie}});
        for (venda.Open(); !venda.Eof(); venda.Next()) r << ChaveVenda{numero, serie, venda.Fields(0).AsDate()};
    }
    return r;
}

namespace {
// The cancellation replies waiting unread: "resp-cancel<series, 3><number, 9>#<CNPJ>.txt".
void recolheCancelamentosRespondidos(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, TfrmPrintNotasQel& notas)
{
    if (!ctx.nfe || !conectaFiscal(*ctx.nfe)) return;
    const QString cnpj = funcoes.Load_CNPJ_Empresa(funcoes.Load_Cod_Empresa().toInt());
    vk::nfe::EmissorNfe& e = notas.emissor();
    e.AjustaCnpj_do_Emitente(cnpj, QStringLiteral("65"));
    if (e.emitente.pastaComunicacao.isEmpty()) return;
    const QDir resp(vk::os::localPath(e.emitente.pastaComunicacao) + QStringLiteral("-resp"));
    static const QRegularExpression nome(QStringLiteral("^resp-cancel(\\d{3})(\\d{9})#(\\d+)\\.txt$"));
    for (const QString& arquivo : resp.entryList({QStringLiteral("resp-cancel*.txt")}, QDir::Files)) {
        const QRegularExpressionMatch m = nome.match(arquivo);
        if (!m.hasMatch() || m.captured(3) != e.emitente.cnpj) continue;
        const int serie = m.captured(1).toInt(), numero = m.captured(2).toInt();
        const QVariantMap d = ctx.nfe->primeiraLinha(QStringLiteral("DANFENFE"), QStringLiteral("NRO_NOTA = :n AND SERIE_NOTA = :s AND MODELO_NF = 65"),
                                                     {{QStringLiteral("n"), numero}, {QStringLiteral("s"), QString::number(serie)}});
        const int estado = d.value(QStringLiteral("STATUS_NFE")).toInt();
        if (estado >= 2 && estado <= 5) e.CancelarNFE(QStringLiteral("COLETAR_RETORNO"), cnpj, QString(), {numero, serie}, 65);
    }
}
} // namespace

QStringList concluiEstornosDeNfceCancelada(const Contexto& ctx, TfrmFuncoesAplicativo& funcoes, TfrmPrintNotasQel* notas)
{
    if (notas) recolheCancelamentosRespondidos(ctx, funcoes, *notas);
    QStringList avisos;
    for (const ChaveVenda& c : vendasComNfceCancelada(ctx)) {
        const QString erro = estornaVendaGravada(ctx, funcoes, c, QStringLiteral("NFC-E"));
        avisos << (erro.isEmpty() ? QStringLiteral("A NFC-e %1 foi cancelada no emissor e sua venda ainda estava gravada:\r\n"
                                                   "o estorno da venda foi concluído agora.")
                                        .arg(c.cupom)
                                  : QStringLiteral("A NFC-e %1 foi cancelada no emissor, mas sua venda continua gravada: %2\r\n"
                                                   "O estorno será tentado novamente na próxima abertura.")
                                        .arg(c.cupom)
                                        .arg(erro));
    }
    return avisos;
}

QString avisoTef(const Contexto& ctx, const VendaGravada& v)
{
    auto cartao = [](const QString& forma) { return forma == QLatin1String("CARTAO CREDITO") || forma == QLatin1String("CARTAO DEBITO"); };
    if (!cartao(v.formaPag) && !(v.vlrPag2 > vk::Decimal() && cartao(v.formaPag2))) return {};
    const QVariantMap tef = ctx.modAplicativo().primeiraLinha(QStringLiteral("CONFIGTEF"), QStringLiteral("SERIE_HD = :s"),
                                                              {{QStringLiteral("s"), SerialDoVolume(QStringLiteral("C:\\"))}},
                                                              QStringLiteral("TEF_HABILITADO"));
    if (texto(tef, "TEF_HABILITADO").toUpper() != QLatin1String("T")) return {};
    return QString::fromUtf8("A venda %1 foi paga com cartão pelo TEF: a cobrança no cartão deve ser desfeita nas funções "
                             "administrativas do TEF.")
        .arg(v.chave.cupom);
}

} // namespace vk::caixa
