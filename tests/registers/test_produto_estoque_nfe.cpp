// The product register shows beside its stock what NF-e never authorised took out at their
// store (pending), and nothing on an installation that does not issue NF-e.
#include "tests/registers/ProdutoFixture.h"

#include <QDir>
#include <QLabel>
#include <QTabWidget>

namespace {

class ProdutoEstoqueNfeTest : public vk::test::ProdutoFixture {};

} // namespace

TEST_F(ProdutoEstoqueNfeTest, StockHeldByAnNfeNeverAuthorisedShownApart)
{
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, APE_CUP, DEP_MER, ICM_PROG, UNI_MER, COD_TRI_ICM, PRO_EST, PRO_SERVICO, QTD_EST, "
                       "VLR_VEN) VALUES (10, 'CAMISA', 'CAMISA', 3, '01', 'UN', 5, 'T', 'F', 2, 10)"));
    // Sale 1 never authorised (the store's mark 'F', no emitter row), sale 2 issued.
    for (const auto& [venda, marca, qtd] : {std::tuple{1, "F", "3.5"}, std::tuple{2, "T", "4"}}) {
        sql(QStringLiteral("INSERT INTO NOTA_FISCAL (NRO_VEN, INTEGRADOR, COD_CLI, TIPO_NOTA, COD_EMP, DATA_EMI, VLR_TOTAL, NOTA_IMP, TIPO_IMP_NOTA, "
                           "E_NFSE, GRAVA_ESTOQUE) VALUES (:v, 0, 1, 'S', 1, CURRENT_DATE, 10, :m, '0', 'F', 'T')"),
            {{QStringLiteral("v"), venda}, {QStringLiteral("m"), QLatin1String(marca)}});
        sql(QStringLiteral("INSERT INTO ITENS_NOTA (NRO_VEN, INTEGRADOR, COD_MER, QTD_MER, CONTROL) VALUES (:v, 0, 10, :q, 1)"),
            {{QStringLiteral("v"), venda}, {QStringLiteral("q"), QLatin1String(qtd)}});
    }
    ASSERT_TRUE(aplicativo->dtmCommit());
    const QString esperado =
        QLocale(QLocale::Portuguese, QLocale::Brazil)
            .toString(valor(QStringLiteral("SELECT SUM(QTD_MER) FROM ITENS_NOTA WHERE NRO_VEN = 1 AND COD_MER = 10")).toDouble(), 'f', 3);
    const struct {
        const char *modelo, *mostra;
    } casos[] = {{"7", nullptr}, {"20", "0,000"}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.modelo);
        ajuste(QStringLiteral("edtModeloNota"), QLatin1String(c.modelo));
        abre();
        ASSERT_TRUE(form->Load_dados_para_edicao(10));
        auto* l = form->findChild<QLabel*>(QStringLiteral("lblNfePendente"));
        ASSERT_TRUE(l);
        EXPECT_EQ(l->text(), c.mostra ? QLatin1String(c.mostra) : esperado);
        if (!c.mostra) {
            form->resize(1366, 768);
            form->Habilita_desabilita_painel(2);
            form->pgcMercadorias->setCurrentWidget(form->tabEstoque);
            const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/produto_1366x768");
            QDir().mkpath(pasta);
            EXPECT_TRUE(form->grab().save(pasta + QStringLiteral("/estoque_nfe_pendente.png")));
        }
        form.reset();
    }
}
