// The reprint of a stored counter sale ("Reimpressão de Cupons"): the sale chosen in the coupon
// search is sold again on the workstation's receipt printer with its stored items, prices,
// payment form and approximate taxes and, on a fiscal printer, stored again under the number the
// printer gave it. The stored sale moved its stock when it was first stored, so the copy moves
// none; it is stored with BAIXA_ESTOQUE "F" and makes no titles, desk or cash-book entries.
#include "frmFrenteBD.h"

#include <core/base/Mensagens.h>
#include <core/base/Uteis.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/VezGerador.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <devices/drivers/LibMatricial.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/nfce/qrpCupomGrafico.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>

using vk::Decimal;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

Decimal dec(const QVariant& v)
{
    return vk::decimalOf(v).value_or(Decimal());
}

QString texto(const QVariantMap& linha, const char* coluna)
{
    return linha.value(QString::fromLatin1(coluna).toUpper()).toString().trimmed();
}

// A key of the coupon search: "number^desk^dd/mm/yyyy^".
TfrmFrenteBD::ChaveCupom separaChaveCupom(const QString& chave)
{
    const QStringList p = chave.split(QLatin1Char('^'));
    return {p.value(0).trimmed().toInt(), p.value(1).trimmed().toInt(), QDate::fromString(p.value(2).trimmed(), QStringLiteral("dd/MM/yyyy"))};
}

// The printer's date "DDMMAA".
QDate dataDaImpressora(const QString& ddmmaa)
{
    QDate d = QDate::fromString(ddmmaa.trimmed().left(6), QStringLiteral("ddMMyy"));
    if (d.isValid() && d.year() < 2000) d = d.addYears(100);
    return d;
}

} // namespace

std::function<QString()> TfrmFrenteBD::buscaCupomReimpressao;

bool TfrmFrenteBD::reimpressaoDisponivel() const
{
    // The NFC-e printer's reprint (authorise again, or emit a receipt sale as a new NFC-e) is
    // not served.
    return (LibFiscal ? LibFiscal->Modelo : 0) != 23;
}

QString TfrmFrenteBD::linhaTributos() const
{
    const auto t = [](double v) { return Decimal::fromDouble(v).round(2).toString(); };
    return QStringLiteral("Vlr.aprox.trib.: Fed.:") + t(ImpostoFederal) + QStringLiteral(" Est.:") + t(ImpostoEstadual) +
           QStringLiteral(" (IBPT)") + kCrLf;
}

void TfrmFrenteBD::btnReimprimirClick()
{
    if (!reimpressaoDisponivel()) {
        MensagemAtencao(QStringLiteral("A reimpressão de cupons não está disponível para a impressora desta estação."));
        return;
    }
    bool liberado = true;
    if (marcado(QStringLiteral("chkSenhaReimpCupom")))
        liberado = ger_uteis && ger_uteis->pede_senha(QStringLiteral("Senha para reimpressão. "), config(QStringLiteral("edtSenhaReimpCupom")),
                                                      QStringLiteral("OQUE_ENTRA_CIFRADA"));
    if (edtVendedor->currentData().toInt() <= 0) {
        MensagemAtencao(QStringLiteral("Informe o vendedor"));
        return;
    }
    if (!liberado) return;
    // The reprint uses the receipt and resets the counter: a sale being typed would be lost.
    if (CupomAberto || tblItensPacote.RecordCount() > 0) {
        MensagemAtencao(QStringLiteral("Conclua ou cancele a venda em andamento antes de reimprimir um cupom."));
        return;
    }

    MemoItens->setText(QStringLiteral("0"));
    memoQtd->setText(QStringLiteral("0"));
    SomaQuantidades = QtdItens = Decimal();
    MensagemRodape.clear();
    BairroCliente.clear();

    const QString retorno = buscaCupomReimpressao ? buscaCupomReimpressao()
                            : ger_uteis           ? ger_uteis->Busca_dados_padrao({QStringLiteral("cupom_fiscal_Multi")})
                                                  : QStringLiteral("0");
    if (retorno.contains(QLatin1String("print"))) {
        const ChaveCupom chave = separaChaveCupom(retorno.section(QLatin1Char('^'), 1));
        if (chave.cupom <= 0 || !CarregaItensCupomGravado(chave)) return;
        if (marcado(QStringLiteral("chkImprimirNotaProm"))) ImprimeNotaPromissoria(QString::number(chave.cupom), chave.caixa, chave.data);
        return;
    }
    const ChaveCupom chave = separaChaveCupom(retorno.section(QLatin1Char(';'), 0, 0));
    if (chave.cupom <= 0) return;
    const int modelo = LibFiscal ? LibFiscal->Modelo : 0;
    if (modelo == 21 || modelo == 22) {
        reimprimeGrafico(modelo, retorno.split(QLatin1Char(';'), Qt::SkipEmptyParts));
        return;
    }
    if (retorno.contains(QLatin1Char(';'))) {
        MensagemAtencao(QStringLiteral("A reimpressão de várias vendas juntas não está disponível: escolha uma venda."));
        return;
    }
    if (!CarregaItensCupomGravado(chave)) return;
    ModoReimpressao = true;
    CarregaCamposCupomGravado();
    ReimprimeItensCupom();
    ModoReimpressao = false;
}

void TfrmFrenteBD::reimprimeGrafico(int modelo, const QStringList& chaves)
{
    // One sale is previewed; several are printed one after the other. The counter keeps the
    // last sale's salesperson, forms, customer and instalments.
    const bool varias = chaves.size() > 1;
    for (const QString& k : chaves) {
        const ChaveCupom chave = separaChaveCupom(k);
        if (chave.cupom <= 0 || !CarregaItensCupomGravado(chave)) continue;
        ModoReimpressao = true;
        CarregaCamposCupomGravado();
        QString erro;
        bool impresso = false;
        try {
            impresso = ImprimeCupomGrafico(m_ctx, modelo, !varias, chave.cupom, chave.caixa, chave.data,
                                           m_cupomReimpresso.value(QStringLiteral("COD_CLI")).toInt(),
                                           LibFiscal ? LibFiscal->arquivoImpressao : QString(), &erro);
        } catch (const std::exception& e) {
            erro = QString::fromUtf8(e.what());
        }
        if (!impresso) MensagemAtencao(QStringLiteral("Erro de impressão do cupom %1. ").arg(chave.cupom) + erro);
        edtCod->clear();
    }
    ModoReimpressao = false;
}

bool TfrmFrenteBD::CarregaItensCupomGravado(const ChaveCupom& chave)
{
    m_cupomReimpresso.clear();
    m_itensReimpressos.clear();
    if (m_ctx.aplicativo && chave.data.isValid()) {
        const QVariantMap parametros{{QStringLiteral("n"), chave.cupom}, {QStringLiteral("c"), chave.caixa}, {QStringLiteral("d"), chave.data}};
        m_cupomReimpresso = m_ctx.aplicativo->primeiraLinha(QStringLiteral("CUPOM_FISCAL"),
                                                            QStringLiteral("NRO_CUPOM = :n and NRO_CX = :c and DATA_CUPOM = :d"), parametros);
        vk::db::Query q(m_ctx.aplicativo->mainDb,
                        QStringLiteral("select i.nro_item, i.cod_mer, i.vlr_uni, i.sub_tot, i.compl_adc, i.qtd_ven,\n"
                                       "       i.aliquota, m.cod_bar, m.nom_mer, m.uni_mer, i.grade,m.ref_mer, m.cod_ncm, i.id_grade, i.vlr_uni_o\n"
                                       "from ITENSCUPOM i, Mercadorias m\n"
                                       "where i.nro_cupom = :n\n"
                                       "  and i.nro_cx    = :c\n"
                                       "  and i.data_cupom= :d\n"
                                       "  and i.cod_mer   = m.cod_red\n"
                                       "order by i.Nro_Item"),
                        parametros);
        for (q.Open(); !q.Eof(); q.Next()) m_itensReimpressos << RecordApi::linhaAtual(q);
    }
    if (m_cupomReimpresso.isEmpty()) {
        MensagemAtencao(QStringLiteral("Venda não encontrada: cupom %1, caixa %2, %3. Nada foi reimpresso.")
                            .arg(chave.cupom)
                            .arg(chave.caixa)
                            .arg(chave.data.toString(QStringLiteral("dd/MM/yyyy"))));
        return false;
    }
    return true;
}

void TfrmFrenteBD::CarregaCamposCupomGravado()
{
    const QVariantMap& c = m_cupomReimpresso;
    edtVendedor->setCurrentIndex(qMax(0, edtVendedor->findData(c.value(QStringLiteral("COD_VEN")).toInt())));
    for (auto [box, coluna] : {std::pair{comboForma, "FORMA_PAG"}, std::pair{comboForma2, "FORMA_PAG2"}}) {
        const int i = box->findText(texto(c, coluna), Qt::MatchFixedString);
        if (i >= 0) box->setCurrentIndex(i);
    }
    BairroCliente.clear();
    const int codCli = c.value(QStringLiteral("COD_CLI")).toInt();
    if (!(codCli > 0 && carregaClienteDoPainel(codCli, false))) {
        edtCod->setText(QStringLiteral("0"));
        edtCliente->setText(texto(c, "nom_cli"));
        edtCpf->setText(texto(c, "cpf_cli"));
        edtend->setText(texto(c, "end_cli"));
        edtEnd2->setText(texto(c, "cid_cli"));
        FantasiaCliente.clear();
        FoneCliente.clear();
    }
    edtObs1->setText(texto(c, "obs_1"));
    edtObs2->setText(texto(c, "obs_2"));
    edtPlaca->setText(texto(c, "pla_vei"));

    // The instalments of the sale, for the footer's summary.
    tblParcelaTMP.EmptyDataSet();
    BloqueiaParcelaManual = false;
    if (m_ctx.receber) {
        const auto parcelas = m_ctx.receber->linhas(
            QStringLiteral("ContasAReceber"), QStringLiteral("cod_cli = :c and tipo_op = 'CF' and numero_op = :n and numero_cx = :x"),
            {{QStringLiteral("c"), codCli}, {QStringLiteral("n"), c.value(QStringLiteral("NRO_CUPOM"))}, {QStringLiteral("x"), c.value(QStringLiteral("NRO_CX"))}},
            QStringLiteral("nro_par"), QStringLiteral("nro_par,data_ven,vlr_par"));
        for (const QVariantMap& p : parcelas) {
            tblParcelaTMP.Append();
            tblParcelaTMP.FieldByName(QStringLiteral("nro_par")).setAsInteger(p.value(QStringLiteral("NRO_PAR")).toInt());
            tblParcelaTMP.FieldByName(QStringLiteral("dtv_par")).setValue(p.value(QStringLiteral("DATA_VEN")).toDate());
            tblParcelaTMP.FieldByName(QStringLiteral("vlr_Par")).setAsDecimal(dec(p.value(QStringLiteral("VLR_PAR"))));
            tblParcelaTMP.Post();
        }
    }
    BloqueiaParcelaManual = true;
    AjustaMensagens_do_Cupom();
}

void TfrmFrenteBD::ReimprimeItensCupom()
{
    const QVariantMap& c = m_cupomReimpresso;
    const int modelo = modeloImpressora();
    const QString cupom = texto(c, "nro_cupom");
    const QString operador = m_ctx.aplicativo ? m_ctx.aplicativo->primeiraLinha(QStringLiteral("VENDEDORES"), QStringLiteral("COD_VEN = :v"),
                                                                                 {{QStringLiteral("v"), c.value(QStringLiteral("COD_VEN"))}},
                                                                                 QStringLiteral("NOM_VEN"))
                                                       .value(QStringLiteral("NOM_VEN"))
                                                       .toString()
                                                 : QString();
    const auto termina = [this] {
        ZeraComponentes();
        ZeraVendas();
    };
    if (!LibFiscal) return;

    ImpostoFederal = ImpostoEstadual = ImpostoTotal = 0;
    insertLog_Tmp(kCrLf + QStringLiteral("------------abriu cupom ------------------------------------------"));
    LibFiscal->ImprimeComanda = marcado(QStringLiteral("chkComanda"));
    if (LibFiscal->Fiscal_SayCabecalho(cupom.toInt(), texto(c, "nro_comanda").toInt(), c.value(QStringLiteral("DATA_CUPOM")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                       texto(c, "hora")) == 0) {
        MensagemAtencao(QStringLiteral("A impressora não abriu o cupom: nada foi reimpresso."));
        termina();
        return;
    }
    CupomAberto = true;
    vk::dispositivos::EsperaImpressora(800);

    QString uf;
    if (m_ctx.gerencia) {
        const vk::db::MemTable& empresa = m_ctx.gerencia->tblEmpresa;
        if (empresa.Active() && empresa.fieldIndex(QStringLiteral("UF")) >= 0) uf = empresa.FieldByName(QStringLiteral("UF")).AsString();
    }
    const bool imprimeBarra = marcado(QStringLiteral("chkImprimeBarra"));
    const int escolhaCodigo = config(QStringLiteral("comboCodigo")).left(2).toInt();
    for (const QVariantMap& it : m_itensReimpressos) {
        // The price the item was sold at before a customer discount, when it was stored.
        const Decimal vlrUni = dec(it.value(QStringLiteral("VLR_UNI"))), vlrUniO = dec(it.value(QStringLiteral("VLR_UNI_O")));
        const Decimal unitario = vlrUniO > 0 && vlrUniO != vlrUni ? vlrUniO : vlrUni;
        const Decimal qtd = dec(it.value(QStringLiteral("QTD_VEN")));
        vk::frente::ProdutoImpresso p;
        p.codRed = it.value(QStringLiteral("COD_MER")).toInt();
        p.codBar = texto(it, "cod_bar");
        p.refMer = texto(it, "ref_mer");
        const QString codigo = imprimeBarra ? vk::frente::codigoImpresso(true, escolhaCodigo, m_modeloEstacao, p) : QString::number(p.codRed);
        if (frmFuncoesAplicativo) {
            QString aliquotas;
            frmFuncoesAplicativo->Busca_Aliq_ImpostoNota(texto(it, "cod_ncm"), uf, aliquotas);
            const double valor = (qtd * unitario).toDouble();
            ImpostoFederal += TfrmFuncoesAplicativo::CalulaImpostoNota_Fed_Est(aliquotas, QStringLiteral("F"), valor);
            ImpostoEstadual += TfrmFuncoesAplicativo::CalulaImpostoNota_Fed_Est(aliquotas, QStringLiteral("E"), valor);
            ImpostoTotal = ImpostoFederal + ImpostoEstadual;
        }
        SomaQuantidades += qtd;
        QtdItens += Decimal(1);
        const auto partes = vk::frente::partesQuantidade(modelo, qtd);
        bool ato = false;
        const QString aliquota = TrocaAliq_Icms(vk::frente::codigoAliquota(modelo, texto(it, "aliquota"), Decimal(), false, ato));
        const bool vendido = partes && LibFiscal->Fiscal_SaleItem(codigo, texto(it, "nom_mer").left(30), texto(it, "compl_adc"), partes->inteiro,
                                                                  partes->decimais, vk::frente::precoMilesimos(unitario), aliquota,
                                                                  texto(it, "uni_mer"), 1, it.value(QStringLiteral("NRO_ITEM")).toInt()) == 0;
        insertLog_Tmp((vendido ? QStringLiteral("Vendeu item /Cod:") : QStringLiteral("erro Venda item /Cod:")) + codigo);
        if (!vendido) {
            // A copy missing an item is no copy: the receipt is cancelled and nothing is stored.
            LibFiscal->Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
            CupomAberto = false;
            MensagemAtencao(QStringLiteral("O item %1 não foi impresso: o cupom da reimpressão foi cancelado e nada foi gravado.")
                                .arg(it.value(QStringLiteral("NRO_ITEM")).toInt()));
            termina();
            return;
        }
    }
    MemoItens->setText(QtdItens.toString());
    memoQtd->setText(SomaQuantidades.toString());

    // The footer carries this sale's taxes, not those of the last sale closed at the counter,
    // and no change donation (none is made again).
    TextoTributos = linhaTributos();
    TextoTrocoAmigo.clear();
    const auto t2 = [](const Decimal& v) { return v.round(2).toString(); };
    const QString textoPago = t2(dec(c.value(QStringLiteral("VLR_PAG"))));
    const QString textoSub = t2(dec(c.value(QStringLiteral("SUB_TOT"))));
    const QString rodape = TextoTributos + TextoTrocoAmigo + MensagemRodape + kCrLf + ResumoParcelas;
    QString mensagem = rodape, acrescimo = t2(dec(c.value(QStringLiteral("VLR_ACR")))), desconto = t2(dec(c.value(QStringLiteral("VLR_DES"))));
    const QString modo = config(QStringLiteral("chkPermiteDigCupom")).left(1);
    if (modelo == 12 || modelo == 13) {
        const Decimal frete = dec(c.value(QStringLiteral("VLR_FRETE")));
        if (auto* d = dynamic_cast<TLibMatricial*>(LibFiscal->driver(vk::dispositivos::FormaDriver::Matricial))) {
            d->RotuloAcrescimo = frete > 0 ? QStringLiteral("Frete") : QString();
            d->TextoItens = memoQtd->text();
        }
        if (frete > 0) acrescimo = t2(frete);
    } else if (modo == QLatin1String("1") || modo == QLatin1String("3")) {
        mensagem = QStringLiteral("Nr. Cupom: ") + cupom;
        acrescimo = desconto = QStringLiteral("0");
    }
    // Every printer closes the copy, with the form the sale was paid with.
    const int fechou = LibFiscal->Fiscal_FechaDireto(textoPago, textoSub, mensagem, operador, texto(c, "forma_pag"), acrescimo, desconto, {}, {},
                                                      false, {}, 0, dec(c.value(QStringLiteral("VLR_CRE_USADO"))).toDouble());
    if (fechou != 0) {
        MensagemAtencao(QStringLiteral("A impressora não concluiu o cupom da reimpressão: a venda não foi gravada outra vez."));
        termina();
        return;
    }
    CupomAberto = false;
    QString numero, caixa, data;
    LibFiscal->Fiscal_StatusECF(1, numero);
    LibFiscal->Fiscal_StatusECF(5, caixa);
    LibFiscal->Fiscal_StatusECF(3, data);
    if (LibFiscal->EmiteFiscal) GravaCupomReimpressao(QStringLiteral("MFD"), numero.trimmed().toInt(), caixa.trimmed().toInt(), dataDaImpressora(data));
    termina();
}

bool TfrmFrenteBD::GravaCupomReimpressao(const QString& tipo, int numero, int caixa, const QDate& data)
{
    const QVariantMap& c = m_cupomReimpresso;
    if (!m_ctx.aplicativo || numero <= 0 || !data.isValid()) {
        MensagemAtencao(QStringLiteral("A impressora não informou o número do cupom: a reimpressão não foi gravada."));
        return false;
    }
    const QString hora = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
    const QString mda = data.toString(QStringLiteral("MM/dd/yyyy"));
    const QString empresa = frmFuncoesAplicativo ? frmFuncoesAplicativo->Load_Cod_Empresa() : QStringLiteral("0");
    const QString nCupom = QString::number(numero), nCaixa = QString::number(caixa);
    const QString codCli = QString::number(c.value(QStringLiteral("COD_CLI")).toInt());
    const QString codVen = QString::number(c.value(QStringLiteral("COD_VEN")).toInt());
    const auto num = [](const QVariant& v) { return dec(v).toString(); };
    try {
        Operacao op(m_ctx);
        TdtmAplicativo& api = op.aplicativo();
        // One sale stored at a time, and never a key already stored.
        aguardaVezGerador(api.mainDb, api.mainTx);
        if (!api.primeiraLinha(QStringLiteral("CUPOM_FISCAL"), QStringLiteral("NRO_CUPOM = :n and NRO_CX = :c and DATA_CUPOM = :d"),
                               {{QStringLiteral("n"), numero}, {QStringLiteral("c"), caixa}, {QStringLiteral("d"), data}}, QStringLiteral("NRO_CUPOM"))
                 .isEmpty()) {
            MensagemAtencao(QStringLiteral("Cupom %1 do caixa %2 de %3 já está gravado; a reimpressão não foi gravada outra vez.")
                                .arg(nCupom, nCaixa, data.toString(QStringLiteral("dd/MM/yyyy"))));
            return false;
        }
        api.INSERTFILE(QStringLiteral("Cupom_Fiscal"), {
            QStringLiteral("NRO_CUPOM"), nCupom,
            QStringLiteral("NRO_CX"), nCaixa,
            QStringLiteral("DATA_CUPOM"), mda,
            QStringLiteral("HORA"), hora,
            QStringLiteral("cod_emp"), empresa,
            QStringLiteral("COD_CLI"), codCli,
            QStringLiteral("COD_VEN"), codVen,
            QStringLiteral("VLR_ACR"), QStringLiteral("0"),
            QStringLiteral("VLR_FRETE"), QStringLiteral("0"),
            QStringLiteral("VLR_DES"), QStringLiteral("0"),
            QStringLiteral("VLR_ENTRADA"), QStringLiteral("0"),
            QStringLiteral("VLR_PRO"), num(c.value(QStringLiteral("SUB_TOT"))),
            QStringLiteral("SUB_TOT"), num(c.value(QStringLiteral("SUB_TOT"))),
            QStringLiteral("VLR_PAG"), num(c.value(QStringLiteral("VLR_PAG"))),
            QStringLiteral("VLR_TRO"), num(c.value(QStringLiteral("VLR_TRO"))),
            QStringLiteral("TIP_VEN"), texto(c, "tip_ven").left(5),
            QStringLiteral("NOM_CLI"), texto(c, "nom_cli").toUpper().left(50),
            QStringLiteral("END_CLI"), texto(c, "end_cli").left(50),
            QStringLiteral("CPF_CLI"), texto(c, "cpf_cli").left(18),
            QStringLiteral("OPERADOR"), edtVendedor->currentText().left(30),
            QStringLiteral("CID_CLI"), texto(c, "cid_cli").left(30),
            QStringLiteral("COD_FORMA"), QStringLiteral("0"),
            QStringLiteral("FORMA_PAG"), texto(c, "forma_pag").left(15),
            QStringLiteral("Modelo_Ecf"), tipo,
            QStringLiteral("BAIXA_ESTOQUE"), QStringLiteral("F"),
            QStringLiteral("Entrega_Pendente"), QStringLiteral("F"),
            QStringLiteral("OBS_1"), texto(c, "obs_1").toUpper().left(50),
            QStringLiteral("OBS_2"), texto(c, "obs_2").toUpper().left(50),
            QStringLiteral("NRO_TAB"), QStringLiteral("0"),
        });
        for (const QVariantMap& it : m_itensReimpressos) {
            const QVariantMap produto = api.primeiraLinha(QStringLiteral("MERCADORIAS"), QStringLiteral("COD_RED = :c"),
                                                          {{QStringLiteral("c"), it.value(QStringLiteral("COD_MER"))}}, QStringLiteral("VLR_COM, VLR_CUS"));
            const Decimal vlrUni = dec(it.value(QStringLiteral("VLR_UNI"))), vlrUniO = dec(it.value(QStringLiteral("VLR_UNI_O")));
            const Decimal unitario = vlrUniO > 0 && vlrUniO != vlrUni ? vlrUniO : vlrUni;
            const Decimal qtd = dec(it.value(QStringLiteral("QTD_VEN")));
            api.INSERTFILE(QStringLiteral("ItensCupom"), {
                QStringLiteral("NRO_CUPOM"), nCupom,
                QStringLiteral("NRO_CX"), nCaixa,
                QStringLiteral("NRO_ITEM"), QString::number(it.value(QStringLiteral("NRO_ITEM")).toInt()),
                QStringLiteral("COD_MER"), QString::number(it.value(QStringLiteral("COD_MER")).toInt()),
                QStringLiteral("VLR_COM"), num(produto.value(QStringLiteral("VLR_COM"))),
                QStringLiteral("VLR_CUS"), num(produto.value(QStringLiteral("VLR_CUS"))),
                QStringLiteral("COD_CLI"), codCli,
                QStringLiteral("COD_VEN"), codVen,
                QStringLiteral("COD_FORMA"), QStringLiteral("0"),
                QStringLiteral("VLR_UNI"), unitario.toString(),
                QStringLiteral("SUB_TOT"), (unitario * qtd).round(2).toString(),
                QStringLiteral("QTD_VEN"), qtd.toString(),
                QStringLiteral("ALIQUOTA"), texto(it, "aliquota").left(2),
                QStringLiteral("DATA_CUPOM"), mda,
                QStringLiteral("HORA"), hora,
                QStringLiteral("QTD_PEND"), QStringLiteral("0"),
                QStringLiteral("Id_GRADE"), QString::number(it.value(QStringLiteral("ID_GRADE")).toInt()),
                QStringLiteral("NRO_TAB"), QStringLiteral("0"),
            });
            // No stock movement: the stored sale moved it when it was first stored.
        }
        if (!op.commit()) {
            MensagemAtencao(QStringLiteral("A reimpressão não foi gravada: ") + op.erro());
            return false;
        }
    } catch (const std::exception& e) {
        MensagemAtencao(QStringLiteral("A reimpressão não foi gravada: ") + QString::fromUtf8(e.what()));
        return false;
    }
    insertLog_Tmp(QStringLiteral("Reimpressão gravada: cupom ") + nCupom + QStringLiteral(" caixa ") + nCaixa);
    return true;
}
