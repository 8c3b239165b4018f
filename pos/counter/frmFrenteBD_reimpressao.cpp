// The reprint of stored counter sales ("Reimpressão de Cupons"), as the workstation's printer
// allows: one sale sold again on a receipt printer with its stored items, prices, payment form
// and approximate taxes (on a fiscal printer stored again under the number the printer gave
// it); the graphic coupons of the chosen sales; on the NFC-e printer the stored NFC-e printed
// again, or a receipt sale emitted and stored as a new NFC-e; several sales joined into one new
// sale that the cashier closes at the counter. The stored sales moved their stock and made
// their titles and desk entries when they were stored, so a reprint makes none of them again.
#include "frmFrenteBD.h"

#include <core/Mensagens.h>
#include <pos/counter/rules/ConsultasFrente.h>
#include <platform/db/Query.h>
#include <core/Uteis.h>
#include <core/frmAvisoAbertura.h>
#include <core/negocio/NumerosTomados.h>
#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmGerencia.h>
#include <data/dtmReceber.h>
#include <devices/drivers/LibMatricial.h>
#include <devices/frontend/Espera.h>
#include <devices/frontend/LibFiscal.h>
#include <devices/nfce/frmPrintNFC_E.h>
#include <devices/nfce/qrpCupomGrafico.h>
#include <platform/db/Field.h>
#include <platform/ui/ModalDoor.h>
#include <pos/sale/CupomGravado.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "frmLerCpfNome.h"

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

QString TfrmFrenteBD::linhaTributos() const
{
    const auto t = [](const Decimal& v) { return v.round(2).toString(); };
    return QStringLiteral("Vlr.aprox.trib.: Fed.:") + t(ImpostoFederal) + QStringLiteral(" Est.:") + t(ImpostoEstadual) +
           QStringLiteral(" (IBPT)") + kCrLf;
}

void TfrmFrenteBD::btnReimprimirClick()
{
    bool liberado = true;
    if (marcado(QStringLiteral("chkSenhaReimpCupom")))
        liberado = m_ctx.dialogosEmUso() && m_ctx.dialogosEmUso()->pede_senha(QStringLiteral("Senha para reimpressão. "), config(QStringLiteral("edtSenhaReimpCupom")),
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
    m_venda.zeraContagem();
    MensagemRodape.clear();
    m_venda.cliente().bairro.clear();

    const QString retorno = buscaCupomReimpressao ? buscaCupomReimpressao()
                            : m_ctx.dialogosEmUso()           ? m_ctx.dialogosEmUso()->Busca_dados_padrao({QStringLiteral("cupom_fiscal_Multi")})
                                                  : QStringLiteral("0");
    if (retorno.contains(QLatin1String("print"))) {
        // The after-sale documents of the chosen sale: the promissory note and the trade bill.
        const ChaveCupom chave = separaChaveCupom(retorno.section(QLatin1Char('^'), 1));
        if (chave.cupom <= 0 || !CarregaItensCupomGravado(chave)) return;
        if (marcado(QStringLiteral("chkImprimirNotaProm"))) ImprimeNotaPromissoria(QString::number(chave.cupom), chave.caixa, chave.data);
        if (marcado(QStringLiteral("chkImprimirDupliMer")) && m_ctx.aplicativo) {
            // The sale's customer, as the coupon stored it.
            const vk::frente::Consulta venda = vk::frente::consultaTotalDaVenda(m_ctx.aplicativo->mainDb, chave.cupom, chave.caixa, chave.data);
            venda->Open();
            const int cliente = venda->Eof() ? 0 : venda->FieldByName(QStringLiteral("COD_CLI")).AsInteger();
            venda->Close();
            ImprimeDuplicataMercantil(QString::number(chave.cupom), chave.caixa, cliente);
        }
        return;
    }
    const QStringList chaves = retorno.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const ChaveCupom chave = separaChaveCupom(chaves.value(0));
    if (chave.cupom <= 0) return;
    const int modelo = LibFiscal ? LibFiscal->Modelo : 0;
    if (ehUmDosModelos(modelo, {ModeloImpressora::CupomGrafico, ModeloImpressora::CupomGraficoExpedicao})) {
        reimprimeGrafico(modelo, chaves);
        return;
    }
    m_venda.zeraTributos();
    TotalProdutosReimpressao = SubtotalReimpressao = PagoReimpressao = Decimal();
    criaAgrupado();
    if (chaves.size() > 1) {
        reimprimeVendasJuntas(chaves);
        return;
    }
    if (!CarregaItensCupomGravado(chave)) return;
    ModoReimpressao = true;
    CarregaCamposCupomGravado();
    if (modeloDoCodigo(modelo) == ModeloImpressora::Nfce) {
        reimprimeNfce();
    } else {
        MontaNFCeDoCupomGravado();
        ReimprimeItensCupom();
    }
    ModoReimpressao = false;
}

void TfrmFrenteBD::reimprimeVendasJuntas(const QStringList& chaves)
{
    // Every sale is loaded before anything is printed: a key not found leaves the counter as it was.
    ModoReimpressao = true;
    edtCod->setText(QStringLiteral("0"));
    const int vendedor = edtVendedor->currentIndex();
    for (const QString& k : chaves) {
        const ChaveCupom chave = separaChaveCupom(k);
        if (chave.cupom <= 0 || !CarregaItensCupomGravado(chave)) {
            ZeraComponentes();
            ZeraVendas();
            return;
        }
        // The joined sale's items are numbered anew, in the order they are printed.
        MontaNFCeDoCupomGravado(true);
        const int codCli = m_cupomReimpresso.value(QStringLiteral("COD_CLI")).toInt();
        if (codCli > 0 && edtCod->text().toInt() == 0 && carregaClienteDoPainel(codCli, false)) {
            // The salesperson stays the one chosen at the counter.
            edtVendedor->setCurrentIndex(vendedor);
        }
    }
    m_venda.defineTotal(TotalProdutosReimpressao.round(2));
    if (!ReimprimeItensCupom(true)) return;
    VistaPrazo1Click();
    // The stored sales lowered their stock and made their titles and desk entries: storing the
    // joined sale (ModoReimpressao stays on until then) makes none of them again.
    for (QCheckBox* c : {chkBaixarEstoque, chkPendenteEntrega}) {
        c->setChecked(false);
        c->setEnabled(false);
    }
    TitulosSemBaixa = true;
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
    if (m_ctx.aplicativo) {
        vk::frente::CupomGravado lido = vk::frente::leCupomGravado(*m_ctx.aplicativo, chave.cupom, chave.caixa, chave.data);
        m_cupomReimpresso = std::move(lido.cabecalho);
        m_itensReimpressos = std::move(lido.itens);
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
    m_venda.cliente().bairro.clear();
    const int codCli = c.value(QStringLiteral("COD_CLI")).toInt();
    if (!(codCli > 0 && carregaClienteDoPainel(codCli, false))) {
        edtCod->setText(QStringLiteral("0"));
        edtCliente->setText(texto(c, "nom_cli"));
        edtCpf->setText(texto(c, "cpf_cli"));
        edtend->setText(texto(c, "end_cli"));
        edtEnd2->setText(texto(c, "cid_cli"));
        m_venda.cliente().fantasia.clear();
        m_venda.cliente().fone.clear();
    }
    edtObs1->setText(texto(c, "obs_1"));
    edtObs2->setText(texto(c, "obs_2"));
    edtPlaca->setText(texto(c, "pla_vei"));

    // The instalments of the sale, for the footer's summary.
    tblParcelaTMP.EmptyDataSet();
    BloqueiaParcelaManual = false;
    if (m_ctx.receber) {
        const auto parcelas = vk::frente::parcelasDoCupom(*m_ctx.receber, codCli, c.value(QStringLiteral("NRO_CUPOM")), c.value(QStringLiteral("NRO_CX")));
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

void TfrmFrenteBD::criaAgrupado()
{
    using FT = vk::db::FieldType;
    recriaTabela(cdsAgrupado, {
        {"compl_adc", FT::String, 50, 0}, {"COD_MER", FT::Integer, 0, 0},  {"cod_bar", FT::String, 20, 0},
        {"ref_mer", FT::String, 30, 0},   {"APE_CUP", FT::String, 70, 0},  {"QTD_VEN", FT::Numeric, 0, 3},
        {"VLR_UNI", FT::Numeric, 0, 3},   {"ALIQ_ICMS", FT::String, 5, 0}, {"UNI_MER", FT::String, 5, 0},
        {"COD_CLI", FT::Integer, 0, 0},   {"N_ITEM", FT::Integer, 0, 0},   {"codNcm", FT::String, 10, 0},
    });
}

void TfrmFrenteBD::MontaNFCeDoCupomGravado(bool numeraItens)
{
    const QVariantMap& c = m_cupomReimpresso;
    SubtotalReimpressao += dec(c.value(QStringLiteral("SUB_TOT")));
    PagoReimpressao += dec(c.value(QStringLiteral("VLR_PAG")));
    const int vendedor = edtVendedor->currentData().toInt();
    const int codCli = c.value(QStringLiteral("COD_CLI")).toInt();
    const bool nfce = modeloDoCodigo(modeloImpressora()) == ModeloImpressora::Nfce;
    if (tblItensPacote.State() != vk::db::DataSetState::Browse) tblItensPacote.Cancel();
    for (const QVariantMap& it : m_itensReimpressos) {
        // The price the item was sold at before a customer discount, when it was stored.
        const Decimal vlrUni = dec(it.value(QStringLiteral("VLR_UNI"))), vlrUniO = dec(it.value(QStringLiteral("VLR_UNI_O")));
        const Decimal unitario = vlrUniO > 0 && vlrUniO != vlrUni ? vlrUniO : vlrUni;
        const Decimal qtd = dec(it.value(QStringLiteral("QTD_VEN")));
        const Decimal total = (unitario * qtd).round(2);
        const int item = numeraItens ? NroItem++ : it.value(QStringLiteral("NRO_ITEM")).toInt();
        const int produto = it.value(QStringLiteral("COD_MER")).toInt();
        const QString nome = texto(it, "nom_mer");

        cdsAgrupado.Append();
        const auto a = [this](const char* nomeCampo) { return cdsAgrupado.FieldByName(QLatin1String(nomeCampo)); };
        a("compl_adc").setAsString(texto(it, "compl_adc"));
        a("COD_MER").setAsInteger(produto);
        a("cod_bar").setAsString(texto(it, "cod_bar"));
        a("ref_mer").setAsString(texto(it, "ref_mer"));
        a("APE_CUP").setAsString(nome);
        a("QTD_VEN").setAsDecimal(qtd);
        a("VLR_UNI").setAsDecimal(unitario);
        a("ALIQ_ICMS").setAsString(texto(it, "aliquota"));
        a("UNI_MER").setAsString(texto(it, "uni_mer"));
        a("COD_CLI").setAsInteger(codCli);
        a("N_ITEM").setAsInteger(item);
        a("codNcm").setAsString(texto(it, "cod_ncm"));
        cdsAgrupado.Post();
        TotalProdutosReimpressao += total;

        tblItensPacote.Append();
        const auto p = [this](const char* nomeCampo) { return tblItensPacote.FieldByName(QLatin1String(nomeCampo)); };
        p("Nro_Pacote").setAsInteger(c.value(QStringLiteral("NRO_CUPOM")).toInt());
        p("Ape_Mer").setAsString(nome.left(30));
        p("nom_mer").setAsString(nome);
        p("Nro_Item").setAsInteger(item);
        p("cod_mer").setAsInteger(produto);
        p("serialnumber").setAsString(texto(it, "compl_adc").left(30));
        p("cod_cli").setAsInteger(codCli);
        p("cod_ven").setAsInteger(vendedor);
        p("qtd_ven").setAsDecimal(qtd);
        p("vlr_uni").setAsDecimal(unitario);
        p("sub_tot").setAsDecimal(total);
        p("integrador").setAsInteger(0);
        p("grade").setAsString(texto(it, "grade"));
        p("id_Grade").setAsInteger(it.value(QStringLiteral("ID_GRADE")).toInt());
        p("aliquota").setAsString(texto(it, "aliquota").left(2));
        p("uni_mer").setAsString(texto(it, "uni_mer"));
        p("cod_bar").setAsString(texto(it, "cod_bar").left(15));
        p("F6").setValue(false);
        p("nro_Tab").setAsInteger(0);
        if (nfce) {
            // The item's NFC-e data by the rules of an item sold at the counter, without the FCP
            // rate; an item the check refuses is told and reprinted all the same.
            pesquisa(QStringLiteral("Cod_Red"), QString::number(produto), false);
            const QString problemas = preencheNfceDoItem();
            p("aliqFcp").setAsDecimal(Decimal());
            if (!problemas.isEmpty()) MensagemAtencao(QString::number(produto) + QLatin1Char('-') + nome + kCrLf + problemas);
        }
        tblItensPacote.Post();
    }
}

QString TfrmFrenteBD::operadorReimpressao() const
{
    if (!m_ctx.aplicativo) return {};
    return vk::frente::nomeDoVendedor(*m_ctx.aplicativo, m_cupomReimpresso.value(QStringLiteral("COD_VEN")));
}

bool TfrmFrenteBD::ReimprimeItensCupom(bool vendaJunta)
{
    const QVariantMap& c = m_cupomReimpresso;
    const int modelo = modeloImpressora();
    const QString cupom = texto(c, "nro_cupom");
    const auto termina = [this] {
        ZeraComponentes();
        ZeraVendas();
    };
    if (!LibFiscal) return false;

    m_venda.zeraTributos();
    insertLog_Tmp(kCrLf + QStringLiteral("------------abriu cupom ------------------------------------------"));
    LibFiscal->ImprimeComanda = marcado(QStringLiteral("chkComanda"));
    // A joined sale is a new receipt: no number, date or time of a stored one.
    const int aberto = vendaJunta ? LibFiscal->Fiscal_SayCabecalho(0, NroComanda, QString(), QString())
                                  : LibFiscal->Fiscal_SayCabecalho(cupom.toInt(), texto(c, "nro_comanda").toInt(),
                                                                   c.value(QStringLiteral("DATA_CUPOM")).toDate().toString(QStringLiteral("dd/MM/yyyy")),
                                                                   texto(c, "hora"));
    if (aberto == 0) {
        MensagemAtencao(QStringLiteral("A impressora não abriu o cupom: nada foi reimpresso."));
        termina();
        return false;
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
    const auto a = [this](const char* nomeCampo) { return cdsAgrupado.FieldByName(QLatin1String(nomeCampo)); };
    for (cdsAgrupado.First(); !cdsAgrupado.Eof(); cdsAgrupado.Next()) {
        const Decimal unitario = a("VLR_UNI").AsDecimal(), qtd = a("QTD_VEN").AsDecimal();
        vk::frente::ProdutoImpresso p;
        p.codRed = a("COD_MER").AsInteger();
        p.codBar = a("cod_bar").AsString();
        p.refMer = a("ref_mer").AsString();
        const QString codigo = imprimeBarra ? vk::frente::codigoImpresso(true, escolhaCodigo, m_modeloEstacao, p) : QString::number(p.codRed);
        if (m_ctx.funcoesEmUso()) {
            QString aliquotas;
            m_ctx.funcoesEmUso()->Busca_Aliq_ImpostoNota(a("codNcm").AsString(), uf, aliquotas);
            const double valor = (qtd * unitario).toDouble();
            m_venda.somaTributos(TfrmFuncoesAplicativo::CalulaImpostoNota_Fed_Est(aliquotas, QStringLiteral("F"), Decimal::fromDouble(valor)),
                                 TfrmFuncoesAplicativo::CalulaImpostoNota_Fed_Est(aliquotas, QStringLiteral("E"), Decimal::fromDouble(valor)));
        }
        m_venda.contaItem(qtd);
        const auto partes = vk::frente::partesQuantidade(modelo, qtd);
        bool ato = false;
        const QString aliquota = TrocaAliq_Icms(vk::frente::codigoAliquota(modelo, a("ALIQ_ICMS").AsString(), Decimal(), false, ato));
        const bool vendido = partes && LibFiscal->Fiscal_SaleItem(codigo, a("APE_CUP").AsString().left(30), a("compl_adc").AsString(),
                                                                  partes->inteiro, partes->decimais, vk::frente::precoMilesimos(unitario),
                                                                  aliquota, a("UNI_MER").AsString(), 1, a("N_ITEM").AsInteger()) == 0;
        insertLog_Tmp((vendido ? QStringLiteral("Vendeu item /Cod:") : QStringLiteral("erro Venda item /Cod:")) + codigo);
        if (!vendido) {
            // A copy missing an item is no copy: the receipt is cancelled and nothing is stored.
            LibFiscal->Fiscal_CancelaCupom(QStringLiteral("Operador"), QStringLiteral("ABERTO"));
            CupomAberto = false;
            MensagemAtencao(QStringLiteral("O item %1 não foi impresso: o cupom da reimpressão foi cancelado e nada foi gravado.")
                                .arg(a("N_ITEM").AsInteger()));
            termina();
            return false;
        }
    }
    if (vendaJunta) {
        // The joined sale stays open on the receipt for its close.
        atualizaDisplays();
        return true;
    }
    MemoItens->setText(QtdItens.toString());
    memoQtd->setText(SomaQuantidades.toString());

    // The footer carries this sale's taxes, not those of the last sale closed at the counter,
    // and no change donation (none is made again).
    TextoTributos = linhaTributos();
    TextoTrocoAmigo.clear();
    const auto t2 = [](const Decimal& v) { return v.round(2).toString(); };
    const QString textoPago = t2(PagoReimpressao);
    const QString textoSub = t2(SubtotalReimpressao);
    const QString rodape = TextoTributos + TextoTrocoAmigo + MensagemRodape + kCrLf + ResumoParcelas;
    QString mensagem = rodape, acrescimo = t2(dec(c.value(QStringLiteral("VLR_ACR")))), desconto = t2(dec(c.value(QStringLiteral("VLR_DES"))));
    const QString modo = config(QStringLiteral("chkPermiteDigCupom")).left(1);
    if (ehUmDosModelos(modelo, {ModeloImpressora::Matricial, ModeloImpressora::MatricialDuasVias})) {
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
    const int fechou = LibFiscal->Fiscal_FechaDireto(textoPago, textoSub, mensagem, operadorReimpressao(), texto(c, "forma_pag"), acrescimo,
                                                      desconto, {}, {}, false, {}, 0, dec(c.value(QStringLiteral("VLR_CRE_USADO"))).toDouble());
    if (fechou != 0) {
        MensagemAtencao(QStringLiteral("A impressora não concluiu o cupom da reimpressão: a venda não foi gravada outra vez."));
        termina();
        return false;
    }
    CupomAberto = false;
    QString numero, caixa, data;
    LibFiscal->Fiscal_StatusECF(1, numero);
    LibFiscal->Fiscal_StatusECF(5, caixa);
    LibFiscal->Fiscal_StatusECF(3, data);
    if (LibFiscal->EmiteFiscal) GravaCupomReimpressao(QStringLiteral("MFD"), numero.trimmed().toInt(), caixa.trimmed().toInt(), dataDaImpressora(data));
    termina();
    return true;
}

void TfrmFrenteBD::avisoNfceReimpressao(const QString& textoAviso)
{
    if (!textoAviso.isEmpty()) insertLog_Tmp(textoAviso);
    TfrmAvisoAbertura* a = frmAvisoAbertura;
    if (!a) return;
    if (textoAviso.isEmpty()) {
        if (!m_avisoNfceLargo) return;
        m_avisoNfceLargo = false;
        a->hide();
        a->move(a->x() + 57, a->y());
        a->resize(265, a->height());
        a->pnlAviso->resize(215, a->pnlAviso->height());
        a->lbltexto->setText(QStringLiteral("Aguarde..."));
        return;
    }
    if (!m_avisoNfceLargo) {
        // Wider for the NFC-e's number and series, kept centred.
        m_avisoNfceLargo = true;
        a->move(a->x() - 57, a->y());
        a->resize(480, a->height());
        a->pnlAviso->resize(430, a->pnlAviso->height());
    }
    a->lbltexto->setText(textoAviso);
    a->show();
    a->repaint();
}

void TfrmFrenteBD::reimprimeNfce()
{
    const QVariantMap& c = m_cupomReimpresso;
    const auto termina = [this] {
        ZeraComponentes();
        ZeraVendas();
    };
    // Only the counter's NFC-e and its receipt sales are NFC-e documents; a fiscal printer's
    // coupon is refused before anything of it is loaded.
    const QString tipo = texto(c, "modelo_ecf").toUpper();
    const bool nova = documentoDoTexto(tipo) == DocumentoVenda::Mat;
    if (!nova && documentoDoTexto(tipo) != DocumentoVenda::Nfce) {
        MensagemAtencao(QStringLiteral("Esta venda podendo ser reimpressa neste modulo por se tratar de um Cupom Fiscal."));
        termina();
        return;
    }
    MontaNFCeDoCupomGravado();
    const Decimal acrescimo = dec(c.value(QStringLiteral("VLR_ACR"))), desconto = dec(c.value(QStringLiteral("VLR_DES"))),
                  frete = dec(c.value(QStringLiteral("VLR_FRETE")));
    const Decimal pago = dec(c.value(QStringLiteral("VLR_PAG"))), pago2 = dec(c.value(QStringLiteral("VLR_PAG2")));
    const Decimal subtotalGravado = dec(c.value(QStringLiteral("SUB_TOT")));
    if (!nova) {
        // The stored NFC-e under its own number and series; sent again only when the emitter
        // has not authorised it yet, with the payments it was stored with.
        NumeroNfce = c.value(QStringLiteral("NRO_CUPOM")).toInt();
        SerieNfce = c.value(QStringLiteral("NRO_CX")).toInt();
        m_venda.defineTotal(dec(c.value(QStringLiteral("VLR_PRO"))));
        m_venda.defineSubtotal(subtotalGravado);
        mostraValor(edtVlrPago1, pago - pago2);
        mostraValor(edtVlrPago2, pago2);
    } else {
        NumeroNfce = 0;
        coleta_nro_nota_NFCe();
        const Decimal total = TotalProdutosReimpressao.round(2);
        if (total != subtotalGravado) {
            m_venda.defineTotal(total);
            m_venda.defineSubtotal(total + acrescimo + frete - desconto);
        } else {
            m_venda.defineTotal(dec(c.value(QStringLiteral("VLR_PRO"))));
            m_venda.defineSubtotal(subtotalGravado);
        }
        mostraValor(edtVlrPago1, Subtotal);
        edtCliente->setText(texto(c, "nom_cli"));
        edtCpf->setText(texto(c, "cpf_cli"));
        if ((edtCliente->text().isEmpty() || edtCpf->text().isEmpty()) && ConfirmaSimNao(QStringLiteral("Cliente não informado... deseja cadastrar CPF?"))) {
            TfrmLerCpfNome prompt(this);
            if (vk::ui::execModal(prompt) == QDialog::Accepted) {
                edtCpf->setText(prompt.edtCpf->text().trimmed());
                edtCliente->setText(prompt.edtCliente->text().trimmed());
            }
        }
    }
    mostraValor(edtVlrAc, acrescimo);
    mostraValor(edtVlrDes, desconto);
    mostraValor(edtFrete, frete);

    const QString numeroSerie = QString::number(NumeroNfce) + QLatin1Char('/') + QString::number(SerieNfce);
    avisoNfceReimpressao(QStringLiteral("Aguarde retorno NFC-e ") + numeroSerie);
    // A receipt sale becomes a document issued now; the stored NFC-e keeps its own date.
    const QDate hoje = QDate::currentDate();
    if (Processa_Nfc_e_Valida(QString(), nova ? hoje : c.value(QStringLiteral("DATA_CUPOM")).toDate())) {
        // Stored before it is printed, as a sale closed at the counter is: a print that fails
        // loses no authorised document.
        if (nova) GravaCupomReimpressao(QStringLiteral("NFC-E"), NumeroNfce, SerieNfce, hoje);
        avisoNfceReimpressao(QStringLiteral("Aguarde imprimindo NFC-e ") + numeroSerie);
        const QStringList pagamentos =
            Ajusta_print_Acres_desc_NFCE(texto(c, "forma_pag"), texto(c, "forma_pag2"), acrescimo, desconto, frete, Subtotal, pago - pago2, pago2,
                                         dec(c.value(QStringLiteral("VLR_TRO"))), dec(c.value(QStringLiteral("VLR_CRE_USADO"))));
        TextoTrocoAmigo.clear();
        if (frmPrintNFC_E)
            frmPrintNFC_E->Imprimir_a_NFC_E(TextoTrocoAmigo + MensagemRodape + kCrLf + ParcelasNFCe, PortaImpressora,
                                            LibFiscal ? LibFiscal->MarcaNFCe : QString(), QStringLiteral("Via consumidor"), {}, TotalVenda,
                                            pagamentos, false, true, 1, config(QStringLiteral("edtImagemA4")), config(QStringLiteral("edtLogo")),
                                            config(QStringLiteral("edtLogoAdicional")));
    } else if (nova && m_ctx.funcoesEmUso()) {
        // Nothing is printed or stored, and the number goes back for the next NFC-e (after a
        // 998 the emitter gave it up itself: the one taken in its place goes back).
        NfceNaoAutorizada();
        if (m_ctx.aplicativo)
            vk::numeros::devolve(*m_ctx.funcoesEmUso(), QStringLiteral("NFCE"), NumeroNfce, m_ctx.funcoesEmUso()->Load_Cod_Empresa().toInt(),
                                 SerieNfce);
    }
    avisoNfceReimpressao({});
    termina();
}

bool TfrmFrenteBD::GravaCupomReimpressao(const QString& tipo, int numero, int caixa, const QDate& data)
{
    if (!m_ctx.aplicativo || !m_ctx.funcoesEmUso() || numero <= 0 || !data.isValid()) {
        MensagemAtencao(QStringLiteral("A impressora não informou o número do cupom: a reimpressão não foi gravada."));
        return false;
    }
    // The copy goes through the one store of a sale, header and items only.
    vk::frente::VendaFechada venda = vk::frente::copiaDoCupom(m_cupomReimpresso, tipo, numero, caixa, data);
    // The buyer typed for a new NFC-e where the stored sale had none.
    if (venda.NomeCliente.isEmpty()) venda.NomeCliente = edtCliente->text().trimmed();
    if (venda.CpfCliente.isEmpty()) venda.CpfCliente = edtCpf->text().trimmed();
    venda.NomeVendedor = edtVendedor->currentText();
    // The items as the reprint loaded them, with their NFC-e tax data on the NFC-e printer.
    const auto f = [this](const char* nomeCampo) { return tblItensPacote.FieldByName(QLatin1String(nomeCampo)); };
    for (tblItensPacote.First(); !tblItensPacote.Eof(); tblItensPacote.Next()) {
        vk::frente::ItemVendido i;
        i.Nro_Item = f("Nro_Item").AsInteger();
        i.cod_mer = f("cod_mer").AsInteger();
        i.qtd_ven = f("qtd_ven").AsDecimal();
        i.vlr_uni = f("vlr_uni").AsDecimal();
        i.sub_tot = f("sub_tot").AsDecimal();
        i.aliquota = f("aliquota").AsString();
        i.grade = f("grade").AsString();
        i.id_Grade = f("id_Grade").AsInteger();
        i.serialnumber = f("serialnumber").AsString();
        i.cfop_vda = f("cfop_vda").AsString();
        i.cst_PC = f("cst_PC").AsInteger();
        i.cst_icms = f("cst_icms").AsString();
        i.aliq_pis = f("aliq_pis").AsDecimal();
        i.aliq_cofins = f("aliq_cofins").AsDecimal();
        i.aliq_icms = f("aliq_icms").AsDecimal();
        i.aliq_icm_st = f("aliq_icm_st").AsDecimal();
        i.aliqFcp = f("aliqFcp").AsDecimal();
        i.e_servic = f("e_servic").AsString();
        i.nro_Tab = 0;
        venda.Itens << i;
    }
    const vk::frente::VendaGravada g = vk::frente::GravaVenda(m_ctx, *m_ctx.funcoesEmUso(), venda);
    if (!g) {
        if (g.CupomJaGravado)
            MensagemAtencao(QStringLiteral("Cupom %1 do caixa %2 de %3 já está gravado; a reimpressão não foi gravada outra vez.")
                                .arg(QString::number(numero), QString::number(caixa), data.toString(QStringLiteral("dd/MM/yyyy"))));
        else
            MensagemAtencao(QStringLiteral("A reimpressão não foi gravada: ") + g.Causa);
        return false;
    }
    insertLog_Tmp(QStringLiteral("Reimpressão gravada: cupom ") + g.NumeroCupom + QStringLiteral(" caixa ") + QString::number(g.NroCaixa));
    return true;
}
