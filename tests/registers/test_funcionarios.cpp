// The staff register: the defaults of a new employee, the payee row kept with the employee, the
// service-order guards (any of the five mechanics) and the payee's payables in one message, and
// the monthly salary posted through that payee.
#include "registers/people/rules/FornecedoresRegras.h"
#include "registers/people/frmMecanicos_v2.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ProcessoFilho.h"
#include "tests/support/ScriptedDialogs.h"

#include <platform/db/Query.h>

#include <data/dtmAplicativo.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLineEdit>

#include <csignal>
#include <cstdio>

using namespace vk::test;

namespace {

// Works the staff form against the fixture's databases, where the employees are rows of MECANICO
// and their payees rows of CAD_CONTAS_PAGAR. The first tests follow an employee through saving,
// salary posting and deletion. The last part needs two processes: FuncionarioParada closes its
// modules and starts FuncionarioFilho on the same database folder, the child kills itself in the
// middle of a save, and the parent reopens the databases and compares both tables.
class FuncionariosTest : public RegistrosFixture<TfrmMecanicos_v2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        if (HasFatalFailure())
            return;
        // The table must be open before abreFuncionarios(), which fetches it by name. A test that
        // reopens the modules has to open it again.
        aplicativo->dtmAplicativoOpen({QStringLiteral("FUNCIONARIO")});
    }
    TfrmMecanicos_v2& abreFuncionarios() { return abre(contexto(), *aplicativo, *aplicativo->tabela(QStringLiteral("FUNCIONARIO"))); }
    // Finds a field by its object name, "edt" plus the column: campo("CPF_FUN") looks for
    // edtCPF_FUN. The result is null when the form has no such field.
    QLineEdit* campo(const char* coluna) { return form->findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(coluna)); }
    QStringList favorecidos()
    {
        return linhas(QStringLiteral("SELECT COD_CAD_FUN, NOME_CAD, ORIG_CAD, TIPO_CAD, CID_CAD FROM CAD_CONTAS_PAGAR ORDER BY COD_CAD"));
    }
    ScriptedDialogs dialogs;
};

// Goes from the defaults through a refused save and a good one to the posted salary, so the salary
// is posted from what the form itself stored.
TEST_F(FuncionariosTest, ANewEmployeeStartsWithTheDefaultsAndIsSavedWithItsPayee)
{
    // Code 4 is taken, so the new employee is expected to get 5. This row is made with SQL and
    // gets no payee.
    sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC, CID_FUN, MECANICO) VALUES (4, 'ANTIGO', 'CANOAS', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreFuncionarios();
    form->btnIncluirClick();
    EXPECT_EQ(campo("CPF_FUN")->text(), QStringLiteral("000.000.000-00"));
    EXPECT_EQ(form->edtCep->text(), QStringLiteral("00.000-000"));
    EXPECT_EQ(campo("SAL_FUN")->text(), QStringLiteral("0,00"));
    EXPECT_FALSE(form->findChild<QCheckBox*>(QStringLiteral("chkMecanico"))->isChecked());
    EXPECT_FALSE(form->findChild<QCheckBox*>(QStringLiteral("chkLancVlr"))->isChecked());
    dialogs.expect(QString::fromUtf8("Confirma funcionário?")).click(QStringLiteral("Confirma"));
    // The confirmation comes first and the field check after it; both missing fields are named in
    // one message.
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Nome do funcionário deve ser informado."))
        .expect(QString::fromUtf8("Cidade do funcionário deve ser informada."))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());

    form->edtNome->setText(QStringLiteral("carlos"));
    form->edtCidade->setText(QStringLiteral("canoas"));
    // Typed the Brazilian way, with a point for thousands and a comma for decimals: 1.850,50 is
    // stored as 1850.5.
    campo("SAL_FUN")->setText(QStringLiteral("1.850,50"));
    form->findChild<QCheckBox*>(QStringLiteral("chkLancVlr"))->setChecked(true);
    form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/funcionarios_registro.png"));
    dialogs.expect(QString::fromUtf8("Confirma funcionário?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MEC, NOM_MEC, SAL_FUN, LANC_VLR, MECANICO, CPF_FUN FROM MECANICO WHERE COD_MEC = 5")),
              QStringList{"5|CARLOS|1850.5|T|F|000.000.000-00"});
    EXPECT_EQ(favorecidos(), QStringList{"5|CARLOS|FUNCIONARIO|F|CANOAS"});
    form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/funcionarios_lista.png"));

    // The month's first start posts the salary to the employee's payee.
    dialogs.expect(QStringLiteral("Mes = Junho Ano = 2025")).click(QStringLiteral("OK"));
    // Started on 1 June 2025, the salary falls due on the last day of that month, 30/06/2025.
    ASSERT_TRUE(pagar->LancarContasFixas_do_Pagar(QDate(2025, 6, 1)));
    // COD_FOR in the payables holds the payee's code, not the employee's, so the join goes through
    // COD_CAD to reach employee 5.
    EXPECT_EQ(linhas(QStringLiteral("SELECT c.VLR_PAR, c.DATA_VEN FROM CONTASAPAGAR c JOIN CAD_CONTAS_PAGAR p ON p.COD_CAD = c.COD_FOR "
                                    "WHERE p.COD_CAD_FUN = 5")),
              QStringList{"1850.5|30/06/2025"});
    EXPECT_EQ(favorecidos().size(), 1); // the same payee, not a second one
}

TEST_F(FuncionariosTest, ServiceOrdersTheirItemsAndThePayeesPayablesKeepTheEmployee)
{
    sql(QStringLiteral("INSERT INTO MECANICO (COD_MEC, NOM_MEC, CID_FUN) VALUES (7, 'JOSE', 'CANOAS')"));
    // Employee 7 is the third mechanic of the order and 2 the first. A check that looked at
    // COD_MEC1 alone would miss 7.
    sql(QStringLiteral("INSERT INTO ORDEM_SERVICO (COD_ORD, COD_MEC1, COD_MEC3) VALUES (1, 2, 7)"));
    sql(QStringLiteral("INSERT INTO ITENS_ORDEM (COD_ORD, COD_MEC) VALUES (1, 7)"));
    sql(QStringLiteral("INSERT INTO SERVICO_ORDEM (COD_ORD, COD_MEC) VALUES (1, 7)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The fourth argument is the employee's code; the supplier test passes its code as the first.
    pagar->CriarCadastro_Contas_Pagar(0, 0, 0, 7);
    sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR) SELECT COD_CAD FROM CAD_CONTAS_PAGAR WHERE COD_CAD_FUN = 7"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreFuncionarios();
    vaiPara(7);
    dialogs.expect(QString::fromUtf8("Eliminar funcionário ?")).click(QStringLiteral("Confirma"));
    // Four links from four tables have to appear in the same message.
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("funcionário vinculado a ordem de serviços"))
        .expect(QString::fromUtf8("funcionário vinculado a itens de serviços"))
        .expect(QString::fromUtf8("funcionário vinculado a servicos diversos"))
        .expect(QString::fromUtf8("funcionário vinculado a contas a pagar"))
        .click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MECANICO")).toInt(), 1);

    sql(QStringLiteral("DELETE FROM ITENS_ORDEM"));
    sql(QStringLiteral("DELETE FROM SERVICO_ORDEM"));
    sql(QStringLiteral("DELETE FROM CONTASAPAGAR"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // With the other links deleted, the third-mechanic column alone must still hold the employee.
    EXPECT_EQ(vk::fornecedores::vinculosDoFuncionario(*aplicativo, 7), QStringList{QString::fromUtf8("funcionário vinculado a ordem de serviços")});
    // Code 2 has no row in MECANICO: the rule looks at the links and does not need the employee to
    // exist.
    EXPECT_TRUE(vk::fornecedores::vinculosDoFuncionario(*aplicativo, 2).size() == 1); // the first mechanic too
    sql(QStringLiteral("DELETE FROM ORDEM_SERVICO"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.expect(QString::fromUtf8("Eliminar funcionário ?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MECANICO")).toInt(), 0);
    EXPECT_TRUE(favorecidos().isEmpty());
}

// ---- killed while saving ----
// A driver registered for a transport document is saved with his payee: a program killed after
// any statement of the save leaves both or neither at the next start.

class FuncionarioParada : public FuncionariosTest, public ::testing::WithParamInterface<int> {};

// Runs once for each stop number. It accepts a saved or an absent employee, as long as the payees
// agree in number.
TEST_P(FuncionarioParada, TheEmployeeAndHisPayeeWholeOrAbsentAtTheNextStart)
{
    // The databases are closed before the child starts, so that it works on the folder by itself.
    fechaModulos();
    const vk::test::FimDoFilho fim = vk::test::rodaTesteFilho(
        QStringLiteral("FuncionarioFilho.*"),
        {{QStringLiteral("VORLEN_TESTE_BANCOS"), folder()}, {QStringLiteral("VORLEN_TESTE_PARADA"), QString::number(GetParam())}});
    // A child that ended in another way did not stop inside the save, and the checks below would
    // prove nothing; its output is shown to explain why.
    ASSERT_TRUE(fim.morto) << fim.saida.toStdString();
    reabreModulos();
    const int funcionarios = valor(QStringLiteral("SELECT COUNT(*) FROM MECANICO WHERE NOM_MEC = 'MOTORISTA'")).toInt();
    // Either 0 and 0 or 1 and 1. An employee without his payee, or the reverse, fails here.
    EXPECT_EQ(favorecidos().size(), funcionarios);
    // The register saves again, once.
    aplicativo->dtmAplicativoOpen({QStringLiteral("FUNCIONARIO")});
    // The employee is entered again only if the kill left none, so both outcomes must end with one
    // employee and one payee.
    if (funcionarios == 0) {
        abreFuncionarios();
        form->btnIncluirClick();
        form->edtNome->setText(QStringLiteral("motorista"));
        form->edtCidade->setText(QStringLiteral("canoas"));
        dialogs.expect(QString::fromUtf8("Confirma funcionário?")).click(QStringLiteral("Confirma"));
        ASSERT_TRUE(form->btnSalvarClick());
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MECANICO")).toInt(), 1);
    EXPECT_EQ(favorecidos().size(), 1);
}

// The save writes the employee, then his payee: killed after the first, and after the second
// (before the commit).
INSTANTIATE_TEST_SUITE_P(Comandos, FuncionarioParada, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) { return "Depois" + std::to_string(info.param); });

// The child's side, picked by the parent with the filter FuncionarioFilho.* and given its folder
// and stop number through the environment.
class FuncionarioFilho : public SoComoFilho<FuncionariosTest> {};

TEST_F(FuncionarioFilho, StopsAfterTheStatementItIsGiven)
{
    // Unset, the variable reads as 0, which the counter never equals since it starts at 1; the
    // save would then run to its end and the test fail.
    const int parada = qEnvironmentVariableIntValue("VORLEN_TESTE_PARADA");
    abreFuncionarios();
    form->btnIncluirClick();
    form->edtNome->setText(QStringLiteral("motorista"));
    form->edtCidade->setText(QStringLiteral("canoas"));
    dialogs.expect(QString::fromUtf8("Confirma funcionário?")).click(QStringLiteral("Confirma"));
    auto comandos = std::make_shared<int>(0);
    // Set after the form is open and filled, so the statements that opening runs are not counted
    // and number 1 is the first of the save.
    vk::db::setStatementHook([parada, comandos](const QString&, const QString& sql, const QVariantMap&) {
        std::printf("COMANDO %d %s\n", ++*comandos, qPrintable(sql.left(60)));
        // SIGKILL ends the process without flushing its buffers, so the line must be pushed out
        // first or the parent would not see the last statement.
        std::fflush(stdout);
        // The signal cannot be caught: no destructor runs, and the program gets no chance to
        // commit or roll back.
        if (*comandos == parada) std::raise(SIGKILL);
    });
    form->btnSalvarClick();
    ADD_FAILURE() << "the save went through without stopping";
}

} // namespace
