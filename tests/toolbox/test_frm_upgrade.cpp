// The toolbox window: its tabs and buttons, the menu item that opens it, buttons that run their
// job with the window's fields, and the job runner's progress bar.
#include "ToolboxFixture.h"

#include <tests/support/FalhaCommit.h>

#include <schema/toolbox/ImportaXmlVendasAba.h>
#include <data/Contexto.h>
#include <schema/toolbox/frmUpGrade.h>
#include <shell/MenuPrincipal.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>

using namespace vk::toolbox;

namespace {

using FrmUpGrade = vk::test::ToolboxFixture;

TEST_F(FrmUpGrade, TabsAndButtonsOfEveryJob)
{
    TfrmUpGrade f(Contexto::doPrograma());
    EXPECT_EQ(f.windowTitle(), QStringLiteral("UpGrade de dados"));
    QStringList abas;
    for (int i = 0; i < f.PageControl1->count(); ++i) abas << f.PageControl1->tabText(i);
    EXPECT_EQ(abas, (QStringList{"Upgrade1", "Upgrade2", "Upgrade 3", "Importacao de XML de vendas para dentro do sistema VKQ",
                                 "upgrade 4", "Verifica Base de dados DALMER"}));
    EXPECT_EQ(f.btnFechar->toolTip(), QStringLiteral("Fechar a Janela"));
    EXPECT_EQ(f.edtEmpresa->text(), QStringLiteral("0"));
    EXPECT_EQ(f.PageControl1->widget(3)->findChild<QPushButton*>(QStringLiteral("btnImportarXml")), f.abaXml->btnImportarXml);
    // Jobs the program does not have are shown but cannot run.
    for (QPushButton* b : {f.btnImportaCidades, f.btnBuscaPrecoLog, f.btnMarcaProduto, f.btnUpgradeReceber})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton* b : {f.btnCruzamentoEstoque, f.btnLotesCompra, f.btnZeraGeradores, f.btnReverterValorVenda,
                           f.btnAjustaTribNfce, f.btnLancaCupomCaixa, f.btnProcessaItensCupom})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

TEST_F(FrmUpGrade, ButtonsRunTheirJobWithTheWindowsFields)
{
    produto(7, 1);
    TfrmUpGrade f(Contexto::doPrograma());
    f.edtCodigoProduto->setText(QStringLiteral("7"));
    dialogs.expect(QStringLiteral("Ajustar estoque do produto 7")).click(QStringLiteral("Não"));
    f.btnEstoqueProdutoLog->click();
    f.edtEmpresa->setText(QStringLiteral("3"));
    dialogs.expect(QStringLiteral("Deseja iniciar o estoque multi empresa para empresa 3")).click(QStringLiteral("Não"));
    f.btnEstoqueMultiEmpresa->click();
    // The department panel lists the departments by name.
    sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (2, 'ZETA')"));
    sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (3, 'ALFA')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    f.btnAbrirArquivos->click();
    ASSERT_EQ(f.cbxDepartamento->count(), 2);
    EXPECT_EQ(f.cbxDepartamento->itemText(0), QStringLiteral("ALFA"));
    dialogs.expect(QStringLiteral("Deixar inativo o departamento ALFA")).click(QStringLiteral("Sim"));
    f.btnDeixaInativo->click();
    EXPECT_EQ(conta(QStringLiteral("SELECT COUNT(*) FROM DEPARTAMENTOS")), 1);
    EXPECT_EQ(f.cbxDepartamento->count(), 1);
}

TEST_F(FrmUpGrade, MenuItemOpensTheToolboxAndEnterMovesOn)
{
    const AcaoMenu* acao = acaoMenu(QStringLiteral("UpGradededados1"));
    ASSERT_NE(acao, nullptr);
    bool visto = false;
    dialogs.expect(QStringLiteral("UpGrade de dados")).inspect([&](QDialog& d) {
        auto* f = qobject_cast<TfrmUpGrade*>(&d);
        ASSERT_NE(f, nullptr);
        visto = true;
        f->PageControl1->setCurrentIndex(1);
        f->edtCodigoProduto->setFocus();
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QCoreApplication::sendEvent(f, &enter);
        EXPECT_NE(f->focusWidget(), f->edtCodigoProduto);
    }).click(QStringLiteral("btnFechar"));
    (*acao)();
    EXPECT_TRUE(visto);
}

TEST_F(FrmUpGrade, ProgressBarStartsAgainAtItsMaximum)
{
    QProgressBar barra;
    TarefaManutencao t(&barra);
    t.iniciaProgresso(3);
    t.passo();
    t.passo();
    EXPECT_EQ(barra.value(), 2);
    EXPECT_FALSE(t.voltouAoInicio());
    t.passo();
    EXPECT_EQ(barra.value(), 0);
    EXPECT_TRUE(t.voltouAoInicio());
}

TEST_F(FrmUpGrade, JobOnAModuleThatIsNotOpenFailsBeforeItStarts)
{
    TarefaManutencao t;
    bool trabalhou = false;
    dialogs.expect(QStringLiteral("Processo não Concluído...")).expect(QStringLiteral("dtmTeste")).click(QStringLiteral("OK"));
    EXPECT_FALSE(t.executa({TarefaManutencao::aplicativo(), TarefaManutencao::Conexao{nullptr, QStringLiteral("dtmTeste")}},
                           [&](TarefaManutencao&) { trabalhou = true; }));
    EXPECT_FALSE(trabalhou);
}

// A job is all or nothing over its databases: a commit refused by the second one keeps nothing
// in the first, which the job wrote and would have committed on its own.
TEST_F(FrmUpGrade, JobWhoseSecondDatabaseRefusesItsCommitKeepsNothingInTheFirst)
{
    receber->dtmConectBanco(true);
    vk::test::preparaFalhaCommit(*receber);
    vk::test::recusaCommits(*receber);
    TarefaManutencao t;
    dialogs.expect(QStringLiteral("Processo não Concluído...")).click(QStringLiteral("OK"));
    EXPECT_FALSE(t.executa({TarefaManutencao::aplicativo(), TarefaManutencao::receber()}, [](TarefaManutencao&) {
        dtmAplicativo->INSERTFILE(QStringLiteral("DEPARTAMENTOS"), {QStringLiteral("COD_DEP"), QStringLiteral("9"),
                                                                    QStringLiteral("NOM_DEP"), QStringLiteral("NOVO")});
    }));
    vk::test::aceitaCommits(*receber);
    // Read from a connection of its own: only what was kept is seen.
    auto outra = connect(aplicativoPath);
    vk::db::Query q(*outra);
    q.setSql(QStringLiteral("SELECT COUNT(*) FROM DEPARTAMENTOS WHERE COD_DEP = 9"));
    q.Open();
    EXPECT_EQ(q.value(0).toInt(), 0);
}

} // namespace
