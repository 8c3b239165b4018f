// Step 6 of the first day: a sale to the customer on three instalments, a second credit sale her
// limit refuses (paid in cash instead), and a sale cancelled after it was stored.
#include "PrimeiroDia.h"

#include <pos/counter/frmFrenteBD.h>

#include <QComboBox>
#include <QDate>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace vk::test {

namespace {
// DANFENFE.STATUS_NFE of an NFC-e printed after its authorisation, and of one cancelled.
constexpr int kNfceImpressa = 5;
constexpr int kNfceCancelada = 6;
} // namespace

void PrimeiroDia::vendeItem(TfrmFrenteBD& frente, const QString& barras, const QString& quantidade)
{
    if (quantidade.isEmpty()) {
        digita(frente.edtMercadorias, barras, Qt::Key_Return);
        return;
    }
    digita(frente.edtMercadorias, barras, Qt::Key_Tab);
    digita(frente.edtQuantidade, quantidade, Qt::Key_Return);
    // The unit price stays as the register gave it.
    if (frente.focusWidget() == frente.edtUnitario) QTest::keyClick(frente.edtUnitario, Qt::Key_Return);
}

void PrimeiroDia::parcelasMensais(TfrmFrenteBD& frente)
{
    digita(frente.edtEntrada, QStringLiteral("0"), Qt::Key_Return);
    digita(frente.edtVezes, QStringLiteral("3"), Qt::Key_Return);
    digita(frente.edtPeriodo, QStringLiteral("30"), Qt::Key_Return);
    digita(frente.edtTaxaJD, QStringLiteral("0"), Qt::Key_Return);
}

int PrimeiroDia::ultimoCupom()
{
    return valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT MAX(NRO_CUPOM) FROM CUPOM_FISCAL")).toInt();
}

int PrimeiroDia::codigoDoCliente()
{
    return valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT CODIGO FROM CLIENTES WHERE CPF = :c"),
                    {{QStringLiteral("c"), QLatin1String(kCpfCliente)}})
        .toInt();
}

void PrimeiroDia::passo6_VendasSeguintes()
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString receber = QStringLiteral("RECEBER.VKQ");
    const int cupomAntes = ultimoCupom();
    const int codigoCliente = codigoDoCliente();
    ASSERT_GT(codigoCliente, 0);

    // Two powdered milks and twelve beers for the customer, on three monthly instalments.
    abreFrente([&](TfrmFrenteBD& f) {
        escolhe(f, QStringLiteral("edtVendedor"), QStringLiteral("ANA PAULA"));
        vendeItem(f, produtos()[1].barras, QStringLiteral("2"));
        vendeItem(f, produtos()[0].barras, QStringLiteral("12"));
        EXPECT_EQ(f.memoSub->text(), QStringLiteral("78,20"));
        foto(f, QStringLiteral("passo6_venda_a_prazo_itens"));
        QTest::keyClick(f.edtMercadorias, Qt::Key_F4);
        ASSERT_TRUE(f.PanelFec->isVisible());
        // A credit sale asks for its customer: the cashier finds her by name.
        esperaJanela(QStringLiteral("Consulta de cliente"), [this](QDialog& busca) {
            digita(busca, QStringLiteral("edtPesquisa"), QStringLiteral("MARIA"), 0);
            foto(busca, QStringLiteral("passo6_busca_cliente"));
            clica(busca, QStringLiteral("btnOk"));
        });
        escolhe(f.comboForma, QStringLiteral("Venda a Prazo"));
        EXPECT_EQ(f.edtCod->text(), QString::number(codigoCliente));
        EXPECT_EQ(f.edtCliente->text(), QStringLiteral("MARIA DA SILVA"));
        // Her instalments show as soon as she is accepted.
        ASSERT_TRUE(f.PanelCrediario->isVisible());
        parcelasMensais(f);
        foto(f, QStringLiteral("passo6_venda_a_prazo_parcelas"));
        EXPECT_EQ(f.tblParcelaTMP.RecordCount(), 3);
        clica(f, QStringLiteral("btnConfirmar"));
        QCoreApplication::processEvents();
        foto(f, QStringLiteral("passo6_venda_a_prazo_fechada"));
    });
    const int cupomPrazo = ultimoCupom();
    EXPECT_EQ(cupomPrazo, cupomAntes + 1);
    const auto titulos = linhasSql(receber, QStringLiteral("SELECT NRO_PAR, VLR_PAR, VLR_SALDO, DATA_VEN FROM CONTASARECEBER WHERE COD_CLI = :c ORDER BY NRO_PAR"),
                                   {{QStringLiteral("c"), codigoCliente}});
    ASSERT_EQ(titulos.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(titulos[i][1].toDouble(), i < 2 ? 26.07 : 26.06) << i; // R2(78.20 / 3), the rest on the last
        EXPECT_EQ(titulos[i][1], titulos[i][2]);
        EXPECT_GT(titulos[i][3].toDate(), QDate::currentDate());
    }

    // Her credit tested: twenty powdered milks and thirty beers (458,00) are within her 500,00
    // limit alone, but not with the 78,20 she now owes. The counter asks whether to go on; the
    // cashier, without a supervisor at hand, answers "Cancela" each time it asks (on choosing her
    // and again when the cashier tries to close on instalments anyway), and nothing of the sale
    // is stored. She then pays in cash, and that sale takes the next NFC-e number.
    limiteDeCredito(codigoCliente);
    ASSERT_FALSE(HasFatalFailure());
    const int cupomLimite = ultimoCupom();
    EXPECT_EQ(cupomLimite, cupomPrazo + 1);

    // A cash sale the customer gives back at once: stored and authorised, then cancelled from the
    // counter's menu; the emitter cancels its NFC-e and the stock and the desk are put back.
    const auto estoque = [&](int i) {
        return valorSql(app, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), produtos()[i].barras}}).toDouble();
    };
    const double leiteAntes = estoque(1), cervejaAntes = estoque(0);
    const auto entradasCaixa = [&] {
        return valorSql(app, QStringLiteral("SELECT COALESCE(VLR_ENT, 0) FROM MOVCAIXA WHERE NRO_CAI = :c"), {{QStringLiteral("c"), numeroCaixa}}).toDouble();
    };
    const double caixaAntes = entradasCaixa();
    abreFrente([&](TfrmFrenteBD& f) {
        escolhe(f, QStringLiteral("edtVendedor"), QStringLiteral("ANA PAULA"));
        vendeItem(f, produtos()[1].barras);
        vendeItem(f, produtos()[0].barras, QStringLiteral("2"));
        EXPECT_EQ(f.memoSub->text(), QStringLiteral("24,70"));
        QTest::keyClick(f.edtMercadorias, Qt::Key_F4);
        ASSERT_TRUE(f.PanelFec->isVisible());
        escolhe(f.comboForma, QStringLiteral("Dinheiro"));
        digita(f.edtVlrPago1, QStringLiteral("30,00"), Qt::Key_Return);
        QTest::keyClick(f.edtVlrPago1, Qt::Key_F9);
    });
    const int cupomCancelado = ultimoCupom();
    EXPECT_EQ(cupomCancelado, cupomLimite + 1);
    EXPECT_EQ(estoque(1), leiteAntes - 1);
    EXPECT_EQ(estoque(0), cervejaAntes - 2);
    EXPECT_NEAR(entradasCaixa(), caixaAntes + 24.70, 0.001);
    EXPECT_EQ(valorSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT STATUS_NFE FROM DANFENFE WHERE NRO_NOTA = :n AND MODELO_NF = 65"),
                       {{QStringLiteral("n"), cupomCancelado}})
                  .toInt(),
              kNfceImpressa);

    abreFrente([&](TfrmFrenteBD& f) {
        esperaJanela(QStringLiteral("Cupom de Venda/NFCE"), [&](QDialog& busca) {
            foto(busca, QStringLiteral("passo6_busca_cupom"));
            clica(busca, QStringLiteral("btnOk"));
        });
        dialogs.expect(QStringLiteral("Confirma cancelamento da NFC-e?")).click(QStringLiteral("Sim"));
        esperaJanela(QStringLiteral("Justificativa de cancelamento"), [](QDialog& j) {
            auto* texto = j.findChild<QLineEdit*>();
            ASSERT_NE(texto, nullptr);
            digita(texto, QStringLiteral("Cliente desistiu da compra no caixa"), 0);
            clica(j, QStringLiteral("OK"));
        });
        dialogs.expect(QStringLiteral("Cancelada com Sucesso")).click(QStringLiteral("OK")); // the emitter's answer
        dialogs.expect(QStringLiteral("NFC-e cancelada com Sucesso.")).click(QStringLiteral("OK"));
        itemDaJanela(f, QStringLiteral("Cancelamentodecuponsdevenda1"));
    });
    EXPECT_EQ(estoque(1), leiteAntes);
    EXPECT_EQ(estoque(0), cervejaAntes);
    EXPECT_NEAR(entradasCaixa(), caixaAntes, 0.001);
    EXPECT_EQ(valorSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT STATUS_NFE FROM DANFENFE WHERE NRO_NOTA = :n AND MODELO_NF = 65"),
                       {{QStringLiteral("n"), cupomCancelado}})
                  .toInt(),
              kNfceCancelada);
}

void PrimeiroDia::limiteDeCredito(int codigoCliente)
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QVariantMap cliente{{QStringLiteral("c"), codigoCliente}};
    const QVariantMap caixa{{QStringLiteral("c"), numeroCaixa}};
    const auto saldoCliente = [&] {
        return valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT SUM(VLR_SALDO) FROM CONTASARECEBER WHERE COD_CLI = :c"), cliente).toDouble();
    };
    const auto entradasCaixa = [&] {
        return valorSql(app, QStringLiteral("SELECT VLR_ENT FROM MOVCAIXA WHERE NRO_CAI = :c"), caixa).toDouble();
    };
    // What a sale leaves behind: coupons and items, her titles, NFC-e documents and numbers (taken
    // or given back), stock and its log, the desk and its history.
    const auto rastro = [&] {
        QStringList r;
        const auto v = [&](const char* nome, const QString& arquivo, const QString& sql, const QVariantMap& p = {}) {
            r << QLatin1String(nome) + QLatin1Char('=') + valorSql(arquivo, sql, p).toString();
        };
        v("cupons", app, QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL"));
        v("itens", app, QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM"));
        v("titulos", QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT COUNT(*) FROM CONTASARECEBER WHERE COD_CLI = :c"), cliente);
        r << QStringLiteral("saldo=") + QString::number(saldoCliente(), 'f', 2);
        v("nfce", QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT COUNT(*) FROM DANFENFE"));
        v("numero", app, QStringLiteral("SELECT MAX(NRO_NOTA) FROM NUMERO_NF WHERE TIPO_NOTA = 'NFCE'"));
        v("devolvidos", app, QStringLiteral("SELECT COUNT(*) FROM NFE_REPOSITORIO"));
        for (const Produto& p : produtos())
            v("estoque", app, QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_BAR = :b"), {{QStringLiteral("b"), p.barras}});
        v("log", app, QStringLiteral("SELECT COUNT(*) FROM LOGESTOQUE"));
        r << QStringLiteral("caixa=") + QString::number(entradasCaixa(), 'f', 2);
        v("historico", app, QStringLiteral("SELECT COUNT(*) FROM HISTORICOCAIXA WHERE NRO_CAI = :c"), caixa);
        return r.join(QStringLiteral("; "));
    };
    const QString antes = rastro();
    const double caixaAntes = entradasCaixa(), saldo = saldoCliente();
    const QByteArray impressoAntes = impressora->lido();
    const double limite = valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT LIMITE FROM CLIENTES WHERE CODIGO = :c"), cliente).toDouble();
    ASSERT_EQ(limite, 500.0);
    ASSERT_LT(458.0, limite);
    ASSERT_GT(saldo + 458.0, limite);
    const QString pergunta = QStringLiteral("O limite de crédito sera superado");

    abreFrente([&](TfrmFrenteBD& f) {
        escolhe(f, QStringLiteral("edtVendedor"), QStringLiteral("ANA PAULA"));
        vendeItem(f, produtos()[1].barras, QStringLiteral("20"));
        vendeItem(f, produtos()[0].barras, QStringLiteral("30"));
        EXPECT_EQ(f.memoSub->text(), QStringLiteral("458,00"));
        QTest::keyClick(f.edtMercadorias, Qt::Key_F4);
        ASSERT_TRUE(f.PanelFec->isVisible());
        esperaJanela(QStringLiteral("Consulta de cliente"), [this](QDialog& busca) {
            digita(busca, QStringLiteral("edtPesquisa"), QStringLiteral("MARIA"), 0);
            clica(busca, QStringLiteral("btnOk"));
        });
        // Her credit is tested as soon as she is chosen for a credit sale.
        dialogs.expect(pergunta).expect(QStringLiteral("Deseja continuar ?")).inspect([this](QDialog& d) {
            foto(d, QStringLiteral("passo6_limite_de_credito"));
        }).click(QStringLiteral("Cancela"));
        escolhe(f.comboForma, QStringLiteral("Venda a Prazo"));
        EXPECT_EQ(f.edtCod->text(), QString::number(codigoCliente));
        EXPECT_EQ(f.focusWidget(), f.edtCod) << "the refused customer keeps the cashier on her code";
        foto(f, QStringLiteral("passo6_limite_recusado"));

        // The cashier goes on anyway: the instalments typed and the sale closed. The close tests
        // her credit again and, refused, stores nothing.
        QTest::keyClick(f.edtObs2, Qt::Key_Return);
        ASSERT_TRUE(f.PanelCrediario->isVisible());
        parcelasMensais(f);
        EXPECT_EQ(f.tblParcelaTMP.RecordCount(), 3);
        dialogs.expect(pergunta).click(QStringLiteral("Cancela"));
        clica(f, QStringLiteral("btnConfirmar"));
        QCoreApplication::processEvents();
        EXPECT_TRUE(f.PanelFec->isVisible());
        EXPECT_EQ(f.TotalVenda, vk::Decimal::parse(QStringLiteral("458.00")));
        EXPECT_EQ(rastro(), antes) << "a sale refused on credit left something behind";
        // Nothing printed: the printer only got the reset each opening of its port sends.
        EXPECT_EQ(QString::fromLatin1(impressora->lido().mid(impressoAntes.size()).replace(QByteArray("\x1b@\x1bt\x10"), QByteArray())), QString());
        foto(f, QStringLiteral("passo6_limite_fechamento_recusado"));

        // She pays in cash instead: back from the instalments, the form changed, 460,00 given.
        clica(f, QStringLiteral("btnRet2"));
        ASSERT_FALSE(f.PanelCrediario->isVisible());
        escolhe(f.comboForma, QStringLiteral("Dinheiro"));
        digita(f.edtVlrPago1, QStringLiteral("460,00"), Qt::Key_Return);
        QTest::keyClick(f.edtVlrPago1, Qt::Key_F9);
        EXPECT_FALSE(f.PanelFec->isVisible()) << f.status().toStdString();
    });
    ASSERT_FALSE(HasFatalFailure());

    // Stored as a cash sale of hers: the desk takes what it cost (the change went back), no
    // title, her balance as it was.
    const auto cupom = linhasSql(app, QStringLiteral("SELECT FIRST 1 NRO_CUPOM, SUB_TOT, COD_CLI, FORMA_PAG FROM CUPOM_FISCAL ORDER BY NRO_CUPOM DESC"));
    ASSERT_EQ(cupom.size(), 1);
    EXPECT_NEAR(cupom[0][1].toDouble(), 458.0, 0.001);
    EXPECT_EQ(cupom[0][2].toInt(), codigoCliente);
    EXPECT_EQ(cupom[0][3].toString().trimmed().toUpper(), QStringLiteral("DINHEIRO"));
    EXPECT_NEAR(entradasCaixa(), caixaAntes + 458.0, 0.001);
    EXPECT_NEAR(saldoCliente(), saldo, 0.001);
    EXPECT_EQ(valorSql(QStringLiteral("Danfe.vkq"), QStringLiteral("SELECT STATUS_NFE FROM DANFENFE WHERE NRO_NOTA = :n AND MODELO_NF = 65"),
                       {{QStringLiteral("n"), cupom[0][0]}})
                  .toInt(),
              kNfceImpressa);
}

} // namespace vk::test
