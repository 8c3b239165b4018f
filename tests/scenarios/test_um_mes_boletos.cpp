// The month's bank slips on their own: after the first day, the bank's settings, a title of three
// instalments typed for the first day's customer, the slips of two of them issued through the
// issue window (the step issues the third), then the step.
#include "UmMes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTableWidget>
#include <QTest>

using vk::test::UmMes;

TEST_F(UmMes, BoletosDoMes)
{
    depoisDoPrimeiroDia();
    ASSERT_FALSE(HasFatalFailure());
    abreCaixa();
    ASSERT_FALSE(HasFatalFailure());
    configuraBanco();
    ASSERT_FALSE(HasFatalFailure());

    const int codigo = codigoDoCliente();
    ASSERT_GT(codigo, 0);
    const QString titulo = QStringLiteral("ACORDO-01");
    lancaTituloDoCliente(titulo, QStringLiteral("mes4_titulo_manual"));
    ASSERT_FALSE(HasFatalFailure());
    const auto parcelas = linhasSql(QStringLiteral("RECEBER.VKQ"),
                                    QStringLiteral("SELECT NRO_PAR, VLR_SALDO, TAX_JDIA FROM CONTASARECEBER WHERE COD_CLI = :c AND NRO_TIT = :t ORDER BY NRO_PAR"),
                                    {{QStringLiteral("c"), codigo}, {QStringLiteral("t"), titulo}});
    ASSERT_EQ(parcelas.size(), 3);
    for (const auto& p : parcelas) {
        EXPECT_NEAR(p[1].toDouble(), 100.0, 0.001);
        EXPECT_NEAR(p[2].toDouble(), 0.1, 0.0001);
    }

    // The slips of the first two instalments.
    abreJanela(QStringLiteral("EmissodeBoletos1"), [&](QDialog& j) {
        clica(j, QStringLiteral("btnIncluir"));
        auto* bancos = campo<QListWidget>(j, QStringLiteral("lstBancos"));
        ASSERT_NE(bancos, nullptr);
        ASSERT_EQ(bancos->count(), 1);
        QTest::mouseClick(bancos->viewport(), Qt::LeftButton, {}, bancos->visualItemRect(bancos->item(0)).center());
        clica(j, QStringLiteral("chkCliente"));
        digita(j, QStringLiteral("edtCliente"), QString::number(codigo));
        clica(j, QStringLiteral("btnSelect"));
        clica(j, QStringLiteral("btnNenhum"));
        auto* grade = campo<QTableWidget>(j, QStringLiteral("gridParcelas"));
        ASSERT_NE(grade, nullptr);
        const int cTitulo = coluna(grade, QStringLiteral("Título")), cParcela = coluna(grade, QStringLiteral("NP"));
        ASSERT_GE(cTitulo, 0);
        ASSERT_GE(cParcela, 0);
        for (int r = 0; r < grade->rowCount(); ++r)
            if (grade->item(r, cTitulo)->text().trimmed() == titulo && grade->item(r, cParcela)->text().toInt() <= 2) clicaCelula(grade, r, 0);
        clica(j, QStringLiteral("btnGeraBoletos"));
        clica(j, QStringLiteral("btnVoltar3"));
        clica(j, QStringLiteral("btnVoltar2"));
        clica(j, QStringLiteral("btnVoltar1"));
    });
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(valorSql(QStringLiteral("RECEBER.VKQ"), QStringLiteral("SELECT COUNT(*) FROM BOLETOS WHERE COD_CLI = :c AND NRO_TIT = :t"),
                       {{QStringLiteral("c"), codigo}, {QStringLiteral("t"), titulo}})
                  .toInt(),
              2);

    passo4_Boletos(codigo);
}
