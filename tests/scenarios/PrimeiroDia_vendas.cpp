// Step 6 of the first day: a sale to the customer on three instalments, and a sale cancelled after
// it was stored.
#include "PrimeiroDia.h"

#include <pos/counter/frmFrenteBD.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace vk::test {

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
}

} // namespace vk::test
