// The standard searches of a new installation: every option the installation writes runs on its
// databases, and the searches a shop meets in its first month (nature, supplier, carrier,
// salesperson, service order with its detail, invoices, purchases) list what was registered.
#include "core/frmBusca_Cadastros.h"
#include "platform/ui/DBSearchEdit.h"
#include "platform/ui/DataGrid.h"
#include "schema/AtualizacaoDados.h"
#include "tests/core/FuncoesFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/dtmReceber.h>
#include <platform/db/Query.h>

#include <QComboBox>
#include <QCoreApplication>

using namespace vk::test;

namespace {

class BuscasInstalacao : public FuncoesFixture {
protected:
    void SetUp() override
    {
        FuncoesFixture::SetUp();
        if (HasFatalFailure()) return;
        uteis->pastaPrograma = QCoreApplication::applicationDirPath() + QLatin1Char('/');
        uteis->FormCreate();
        uteis->chaveTerminal = QStringLiteral("USUARIO_1111AAAA");
        vk::schema::AtualizacaoDados().semeiaPadroes();
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // The rows a search window lists, and the rows of its detail grid.
    static int linhasDe(vk::ui::DataGrid* g) { return g ? g->dataSetModel().rowCount() : -1; }
};

TEST_F(BuscasInstalacao, EveryInstalledOptionRunsOnTheDatabases)
{
    const QStringList opcoes = linhas(QStringLiteral("SELECT nome_da_opcao FROM menu_grid_rapido ORDER BY 1"));
    ASSERT_GE(opcoes.size(), 25);
    receber->dtmConectBanco(true);
    for (const QString& opcao : opcoes) {
        QString sql;
        uteis->Monta_sql_da_Grade(opcao, QStringLiteral("montasql"), sql);
        ASSERT_FALSE(sql.trimmed().isEmpty()) << opcao.toStdString();
        // The service order's detail is completed by its window (checked below).
        if (sql.contains(QStringLiteral("<UNION>"))) continue;
        const bool doReceber = opcao == QLatin1String("frmbuscacliente") || opcao == QLatin1String("frmbuscacreditos");
        vk::db::Query q(doReceber ? receber->mainDb : aplicativo->mainDb);
        q.setSql(sql);
        for (const QString& p : q.paramNames()) q.setParam(p, QVariant());
        EXPECT_NO_THROW(q.Open()) << opcao.toStdString() << "\n" << sql.toStdString();
    }
}

TEST_F(BuscasInstalacao, TheFirstMonthsSearchesListWhatWasRegistered)
{
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (901, 'COMPRA TESTE', '1.102', 'T')"));
    sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (902, 'INATIVA TESTE', '1.102', 'F')"));
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (7, 'ATACADO SETE')"));
    sql(QStringLiteral("INSERT INTO TRANSPORTADORES (COD_TRA, NOME_TRA) VALUES (3, 'TRANSPORTES TRES')"));
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (4, 'VENDEDOR QUATRO')"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER) VALUES (11, 'FILTRO DE OLEO')"));
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_CLI, NOM_CLI, DATA_ORD, TOT_ORD) VALUES (5, 12, 'CLIENTE DOZE', "
                       "'2026-12-01', 80)"));
    sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MER, QTD_ORD, VLR_UNI, SUB_TOTAL) VALUES (5, 11, 2, 15, 30)"));
    sql(QStringLiteral("INSERT INTO SERVICO_ORDEM (COD_ORD, DES_SER, SUB_TOT, TIP_SER) VALUES (5, 'TROCA DE OLEO', 50, 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());

    // Each kind lists its table's rows (the natures: active ones only) and returns the row chosen.
    struct Caso {
        const char* tipo;
        const char* contagem; // the rows it must list
        int codigo;           // the row chosen
        const char* esperado;
        int detalhe;          // rows of the chosen row's detail (-1: no detail)
    } casos[] = {
        {"Natureza", "SELECT COUNT(*) FROM NATUREZA WHERE NAT_ATIVA = 'T'", 901, "0901", -1},
        {"Fornecedor", "SELECT COUNT(*) FROM FORNECEDORES", 7, "07", -1},
        {"Transportador", "SELECT COUNT(*) FROM TRANSPORTADORES", 3, "03", -1},
        {"Vendedor", "SELECT COUNT(*) FROM VENDEDORES", 4, "04", -1},
        {"Ordem_servico", "SELECT COUNT(*) FROM ORDEM_SERVICO", 5, "05", 2},
    };
    for (const Caso& c : casos) {
        dialogs.inspect([&](QDialog& d) {
            auto& j = static_cast<TfrmBusca_Cadastros&>(d);
            EXPECT_EQ(linhasDe(j.grid), valor(QLatin1String(c.contagem)).toInt()) << c.tipo;
            const int linha = j.grid->dataSetModel().findPrefix(QStringLiteral("Codigo"), QString::number(c.codigo));
            ASSERT_GE(linha, 0) << c.tipo;
            j.grid->setCurrentRecordRow(linha);
            if (c.detalhe >= 0) EXPECT_EQ(linhasDe(j.gridItens), c.detalhe) << c.tipo;
        }).click(QStringLiteral("btnOk"));
        EXPECT_EQ(uteis->Busca_dados_padrao({QLatin1String(c.tipo)}), QLatin1String(c.esperado)) << c.tipo;
    }
}

// "Localizar por" of the registers' searches on a new installation: the name first, and what is
// typed finds its row.
TEST_F(BuscasInstalacao, TheSearchesOfferLocalizarPorAndFindWhatIsTyped)
{
    vk::schema::AtualizacaoDados().Ajusta_Padrao_dos_GRIDS_Ordem_Filtros(); // as the first start writes them
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CNPJ) VALUES (7, 'ATACADO SETE', '33.000.167/0001-01')"));
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (8, 'BEBIDAS OITO')"));
    sql(QStringLiteral("INSERT INTO TRANSPORTADORES (COD_TRA, NOME_TRA) VALUES (3, 'TRANSPORTES TRES')"));
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN) VALUES (4, 'VENDEDOR QUATRO')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    struct Caso {
        const char* tipo;
        const char* padrao;  // the order it opens with
        const char* digitado; // typed into the quick search
        int codigo;          // the row it must land on
    } casos[] = {
        {"Natureza", "Natureza", "COMPRA PARA COMERCIALIZACAO DE", 4},
        {"Fornecedor", "Nome", "BEB", 8},
        {"Transportador", "Nome", "TRANSP", 3},
        {"Vendedor", "Nome", "VENDEDOR Q", 4},
        {"Departamento", "Departamento", "GER", 1},
    };
    for (const Caso& c : casos) {
        dialogs.inspect([&](QDialog& d) {
            auto& j = static_cast<TfrmBusca_Cadastros&>(d);
            EXPECT_EQ(j.edtOrdem->currentText(), QString::fromUtf8(c.padrao)) << c.tipo;
            EXPECT_GE(j.edtOrdem->count(), 2) << c.tipo;
            EXPECT_GE(j.edtOrdem->findText(QString::fromUtf8("Código")), 0) << c.tipo;
            j.edtPesquisa->setText(QString::fromUtf8(c.digitado));
            QCoreApplication::processEvents();
            const int linha = j.grid->currentRecordRow();
            ASSERT_GE(linha, 0) << c.tipo;
            EXPECT_EQ(j.grid->dataSetModel().data(j.grid->dataSetModel().index(linha, 0)).toInt(), c.codigo) << c.tipo;
        }).click(QStringLiteral("btnCancelar"));
        uteis->Busca_dados_padrao({QLatin1String(c.tipo)});
    }
}

} // namespace
