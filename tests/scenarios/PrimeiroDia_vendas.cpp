// Step 6 of the first day: a sale to the customer on three instalments, and a sale cancelled after
// it was stored.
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

int PrimeiroDia::ultimoCupom()
{
    return valorSql(QStringLiteral("Aplicativo.vkq"), QStringLiteral("SELECT MAX(NRO_CUPOM) FROM CUPOM_FISCAL")).toInt();
}

void PrimeiroDia::passo6_VendasSeguintes()
{
    const QString app = QStringLiteral("Aplicativo.vkq");
    const QString receber = QStringLiteral("RECEBER.VKQ");
    const int cupomAntes = ultimoCupom();
    const int codigoCliente =
        valorSql(receber, QStringLiteral("SELECT CODIGO FROM CLIENTES WHERE CPF = :c"), {{QStringLiteral("c"), QLatin1String(kCpfCliente)}}).toInt();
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
        QTest::keyClick(f.edtEnd2, Qt::Key_Return);
        ASSERT_TRUE(f.PanelCrediario->isVisible());
        digita(f.edtEntrada, QStringLiteral("0"), Qt::Key_Return);
        digita(f.edtVezes, QStringLiteral("3"), Qt::Key_Return);
        digita(f.edtPeriodo, QStringLiteral("30"), Qt::Key_Return);
        digita(f.edtTaxaJD, QStringLiteral("0"), Qt::Key_Return);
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
    EXPECT_EQ(cupomCancelado, cupomPrazo + 1);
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

} // namespace vk::test
