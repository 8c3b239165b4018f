// The supplier register and the supplier groups: the defaults and the group check, document
// warnings (placeholders never warn), the payee row kept with the supplier, every link that
// keeps a supplier in one message (payables through the payee), and the copy to customers.
#include "registers/people/rules/FornecedoresRegras.h"
#include "registers/people/frmFornecedor_Cat.h"
#include "registers/people/frmFornecedores_v2.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/dtmFornecedores.h>
#include <data/dtmPagar.h>
#include <platform/ui/RadioGroup.h>

#include <QComboBox>
#include <QScopeGuard>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

using namespace vk::test;

namespace {

// Works the supplier form, and at the end the supplier group form, against the fixture's test
// databases. The usual path is to seed rows with SQL, commit, open the form, script the answers to
// the coming dialogs, call the button handler directly and read the tables back. The supplier
// tests share the two groups made in SetUp. Suppliers, their groups and payees are read with
// linhas() and valor(), while the customers go through rec() and are committed by the receivables
// module.
class FornecedoresTest : public RegistrosFixture<TfrmFornecedores_v2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        // A failed ASSERT in the base SetUp leaves that function only, so without this check the
        // lines below would use modules that may not have been made.
        if (HasFatalFailure())
            return;
        // The customers are reached through this module, which the copy test needs and which
        // abreFornecedores() hands to the form.
        receber->dtmConectBanco(true);
        fornecedores->dtmFornecedoresOpen({QStringLiteral("Fornecedores"), QStringLiteral("CatFornecedor")});
        // GERAL has code 1, the group a new supplier is expected to show. BEBIDAS, code 2, lets a
        // save prove that the chosen group was stored and not the default.
        sql(QStringLiteral("INSERT INTO CATFORNECEDOR (CAT_FOR, NOM_CAT) VALUES (1, 'GERAL')"));
        sql(QStringLiteral("INSERT INTO CATFORNECEDOR (CAT_FOR, NOM_CAT) VALUES (2, 'BEBIDAS')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    TfrmFornecedores_v2& abreFornecedores() { return abre(contexto(), *aplicativo, *receber, *fornecedores->tblFornecedores); }
    QLineEdit* campo(const char* coluna) { return form->findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(coluna)); }
    // Inserts a supplier without the form, so none of the form's checks run and its save does not
    // make a payee; a test that needs one creates it itself. City, state, group 1, phone and note
    // are the same for each row. The note holds a comma on purpose: the customer copy must bring
    // it over whole.
    void fornecedor(int codigo, const QString& nome, const QString& tipo, const QString& cnpj, const QString& cpf, const QString& ie = {})
    {
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, TIPO, CNPJ, CPF_FOR, IE, NOM_CIDADE, UF_CIDADE, CAT_FOR, ATIVO, "
                           "FONE1, OBS_FOR) VALUES (:c, :n, :t, :j, :f, :i, 'CANOAS', 'RS', 1, 'T', '51 3333-4444', 'PAGA, EM DIA')"),
            {{"c", codigo}, {"n", nome}, {"t", tipo}, {"j", cnpj}, {"f", cpf}, {"i", ie}});
        ASSERT_TRUE(aplicativo->dtmCommit());
    }
    // Gives one string per payee with the columns joined by '|', in the order of the payee codes.
    // Comparing the whole list also catches a second payee made by mistake.
    QStringList favorecidos()
    {
        return linhas(QStringLiteral("SELECT COD_CAD_FOR, NOME_CAD, ORIG_CAD, TIPO_CAD, CNPJ_CPF, CID_CAD FROM CAD_CONTAS_PAGAR ORDER BY COD_CAD"));
    }
    // Answers are scripted before the call that opens the dialog, because the handler does not
    // return until the dialog is closed. Several expect() calls before one click() ask for all
    // those texts in the same dialog.
    ScriptedDialogs dialogs;
};

// Follows one supplier through a refused save, a good save and an edit, checking the supplier's
// row and the payee's row.
TEST_F(FornecedoresTest, ANewSupplierStartsInGroupOneAndIsSavedWithItsPayee)
{
    abreFornecedores();
    form->btnIncluirClick();
    EXPECT_EQ(form->edtTipoCli->valor(), QStringLiteral("J"));
    EXPECT_EQ(form->edtCategoriaF->currentText(), QStringLiteral("GERAL"));
    EXPECT_TRUE(form->edtCPF->isHidden());
    EXPECT_FALSE(form->edtCNPJ->isHidden());

    // The group is cleared both in the combo and in the table's field. Clearing one of them would
    // leave the default group 1 in the other, and the group check might not fail.
    form->edtCategoriaF->setCurrentIndex(-1);
    form->parametros().tabela->FieldByName(QStringLiteral("CAT_FOR")).setValue(0);
    // The three faults must come in one message closed by one click, not in a dialog apiece.
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("Nome do fornecedor deve ser informado."))
        .expect(QStringLiteral("Cidade do fornecedor deve ser informada."))
        .expect(QStringLiteral("Grupo do fornecedor deve ser informado."))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    // The refused save leaves the form in the mode it was in, so the test goes on filling the same
    // new record without pressing btnIncluir again.
    EXPECT_EQ(form->modo(), 2);

    // The index is looked up by name, so the test does not depend on the order in which the combo
    // lists the groups.
    form->edtCategoriaF->setCurrentIndex(form->edtCategoriaF->findText(QStringLiteral("BEBIDAS")));
    form->edtNome->setText(QStringLiteral("acme ltda"));
    form->edtCidade->setText(QStringLiteral("canoas"));
    form->edtUF->setText(QStringLiteral("rs"));
    form->edtCNPJ->setText(QStringLiteral("11222333000181"));
    // The exit handler is called directly in place of moving the focus. It returns whether the
    // document is accepted and writes the mask into the field: 11222333000181 becomes
    // 11.222.333/0001-81.
    EXPECT_TRUE(form->edtCNPJExit());
    EXPECT_EQ(form->edtCNPJ->text(), QStringLiteral("11.222.333/0001-81"));
    ASSERT_TRUE(form->btnSalvarClick());
    // The typed "acme ltda" is stored in capitals, the first code is 1, and group 2 is the one
    // picked in the combo. ATIVO is T although the test did not set it.
    EXPECT_EQ(linhas(QStringLiteral("SELECT CODIGO, NOME, TIPO, ATIVO, CAT_FOR, CNPJ FROM FORNECEDORES")),
              QStringList{"1|ACME LTDA|J|T|2|11.222.333/0001-81"});
    EXPECT_EQ(favorecidos(), QStringList{"1|ACME LTDA|FORNECEDOR|J|11.222.333/0001-81|CANOAS"});

    // A change reaches the payee in the same save.
    vaiPara(1);
    form->btnEditarClick();
    form->edtCidade->setText(QStringLiteral("esteio"));
    ASSERT_TRUE(form->btnSalvarClick());
    // Still a single row with the same supplier code: the edit changes the existing payee and does
    // not add another.
    EXPECT_EQ(favorecidos(), QStringList{"1|ACME LTDA|FORNECEDOR|J|11.222.333/0001-81|ESTEIO"});

    // The pictures are written beside the test program for a person to look at; no expectation
    // reads them.
    form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/fornecedores_lista.png"));
    form->btnEditarClick();
    form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/fornecedores_registro.png"));
    form->btnCancelarClick(); // nothing changed: nothing asked
}

// The payables module is the context's: a context that carries it stores the payee even
// where the program's global is not set.
TEST_F(FornecedoresTest, ThePayeeIsStoredThroughTheContextsPayablesModule)
{
    Contexto ctx = contexto();
    // The context gets a plain pointer; the fixture goes on owning the module.
    ctx.pagar = pagar.get();
    TdtmPagar* const global = dtmPagar;
    dtmPagar = nullptr;
    // Puts the global back on any way out, including an ASSERT that returns early, so that
    // teardown and later tests do not meet the null pointer.
    const auto volta = qScopeGuard([global] { dtmPagar = global; });
    // Opened with abre() and not abreFornecedores(), since the latter builds a fresh contexto()
    // and would lose the module set above.
    abre(ctx, *aplicativo, *receber, *fornecedores->tblFornecedores);
    form->btnIncluirClick();
    form->edtNome->setText(QStringLiteral("acme ltda"));
    form->edtCidade->setText(QStringLiteral("canoas"));
    form->edtUF->setText(QStringLiteral("rs"));
    form->edtCNPJ->setText(QStringLiteral("11222333000181"));
    EXPECT_TRUE(form->edtCNPJExit());
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(favorecidos(), QStringList{"1|ACME LTDA|FORNECEDOR|J|11.222.333/0001-81|CANOAS"});
    // The delete takes it away through the same module.
    vaiPara(1);
    dialogs.expect(QStringLiteral("Eliminar fornecedor?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES")).toInt(), 0);
    EXPECT_TRUE(favorecidos().isEmpty());
    // Nothing left in the script means the confirmation really was shown.
    EXPECT_EQ(dialogs.pending(), 0);
}

// Letters typed in small case are raised to capitals and masked like digits: 12abc34501de35
// becomes 12.ABC.345/01DE-35.
TEST_F(FornecedoresTest, AnAlphanumericCnpjIsKeptWholeAndAWrongOneRefused)
{
    abreFornecedores();
    form->btnIncluirClick();
    form->edtCNPJ->setText(QStringLiteral("12abc34501de35"));
    EXPECT_TRUE(form->edtCNPJExit());
    EXPECT_EQ(form->edtCNPJ->text(), QStringLiteral("12.ABC.345/01DE-35"));
    // The refused values are a last digit of 6 where 5 is right, a letter outside A to Z, and one
    // digit repeated throughout. They are read as UTF-8 because Ç takes two bytes and would
    // otherwise become two characters.
    for (const char* ruim : {"12.ABC.345/01DE-36", "12.ABÇ.345/01DE-35", "11.111.111/1111-11"}) {
        form->edtCNPJ->setText(QString::fromUtf8(ruim));
        dialogs.expect(QString::fromUtf8("CNPJ Inválido")).click(QStringLiteral("OK"));
        EXPECT_FALSE(form->edtCNPJExit()) << ruim;
    }
}

TEST_F(FornecedoresTest, DuplicateDocumentsWarnButPlaceholdersNever)
{
    fornecedor(5, QStringLiteral("ACME"), QStringLiteral("J"), QStringLiteral("11.222.333/0001-81"), {});
    // JOAO holds both zero placeholders and MARIA shares the zero CNPJ, so a lookup that did not
    // skip placeholders would find a match for each of them.
    fornecedor(6, QStringLiteral("JOAO"), QStringLiteral("F"), QStringLiteral("00.000.000/0000-00"), QStringLiteral("000.000.000-00"));
    fornecedor(7, QStringLiteral("MARIA"), QStringLiteral("F"), QStringLiteral("00.000.000/0000-00"), QStringLiteral("111.444.777-35"));
    abreFornecedores();
    form->btnIncluirClick();
    form->edtCNPJ->setText(QStringLiteral("11.222.333/0001-81"));
    dialogs.expect(QString::fromUtf8("Este CNPJ já esta cadastrado para o Fornecedor ACME")).click(QStringLiteral("Fechar"));
    // A duplicate warns and still lets the field go: the handler returns true. A wrong check
    // digit, further down, returns false.
    EXPECT_TRUE(form->edtCNPJExit());
    form->edtCNPJ->setText(QStringLiteral("00.000.000/0000-00"));
    EXPECT_TRUE(form->edtCNPJExit()); // nothing asked
    form->edtCNPJ->setText(QStringLiteral("11.222.333/0001-00"));
    dialogs.expect(QString::fromUtf8("CNPJ Inválido")).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->edtCNPJExit());

    form->edtTipoCli->setValor(QStringLiteral("F"));
    // Calling the click handler makes the form swap the CNPJ field for the CPF field.
    form->edtTipoCliClick();
    EXPECT_FALSE(form->edtCPF->isHidden());
    EXPECT_TRUE(form->edtCNPJ->isHidden());
    form->edtCPF->setText(QStringLiteral("000.000.000-00"));
    EXPECT_TRUE(form->edtCPFExit());
    // Typed without punctuation, the number must still be matched with the stored 111.444.777-35.
    form->edtCPF->setText(QStringLiteral("11144477735"));
    dialogs.expect(QString::fromUtf8("Este CPF já esta cadastrado para o Fornecedor MARIA")).click(QStringLiteral("Fechar"));
    EXPECT_TRUE(form->edtCPFExit());
    // The supplier's own document is no duplicate.
    EXPECT_TRUE(vk::fornecedores::fornecedorComDocumento(*aplicativo, QStringLiteral("CPF_FOR"), QStringLiteral("111.444.777-35"), 7).isEmpty());
    // This record was changed and not saved, so cancelling asks first.
    dialogs.expect(QStringLiteral("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

TEST_F(FornecedoresTest, EveryLinkKeepsTheSupplierAndTheDeleteTakesItsPayee)
{
    fornecedor(5, QStringLiteral("ACME"), QStringLiteral("J"), QStringLiteral("11.222.333/0001-81"), {});
    // The first argument is the supplier's code. The payee is created here because fornecedor()
    // does not go through the form's save.
    pagar->CriarCadastro_Contas_Pagar(5, 0, 0, 0);
    sql(QStringLiteral("INSERT INTO COMPRAS (COD_FOR) VALUES (5)"));
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_FOR) VALUES (1, 'A', 5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abreFornecedores();
    vaiPara(5);
    dialogs.expect(QStringLiteral("Eliminar fornecedor?")).click(QStringLiteral("Confirma"));
    // The links are reported after the user confirms, and both come in the same message.
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("fornecedor vinculado a compras"))
        .expect(QStringLiteral("fornecedor vinculado a mercadorias"))
        .click(QStringLiteral("Fechar"));
    form->btnEliminarClick();

    // Payables name the payee, never the supplier's code.
    sql(QStringLiteral("DELETE FROM COMPRAS"));
    sql(QStringLiteral("DELETE FROM MERCADORIAS"));
    sql(QStringLiteral("INSERT INTO CONTASAPAGAR (COD_FOR) SELECT COD_CAD FROM CAD_CONTAS_PAGAR WHERE COD_CAD_FOR = 5"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Guards the test itself: if the payee's code happened to be 5 too, a search by the supplier's
    // code would find the payable by accident and the next check would prove nothing.
    ASSERT_NE(valor(QStringLiteral("SELECT COD_FOR FROM CONTASAPAGAR")).toInt(), 5);
    EXPECT_EQ(vk::fornecedores::vinculosDoFornecedor(*aplicativo, 5), QStringList{"fornecedor vinculado a contas a pagar"});
    dialogs.expect(QStringLiteral("Eliminar fornecedor?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("fornecedor vinculado a contas a pagar")).click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES")).toInt(), 1);

    sql(QStringLiteral("DELETE FROM CONTASAPAGAR"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.expect(QStringLiteral("Eliminar fornecedor?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    // With the last link gone the same delete goes through, and the payee is removed along with
    // the supplier.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM FORNECEDORES")).toInt(), 0);
    EXPECT_TRUE(favorecidos().isEmpty());
}

TEST_F(FornecedoresTest, APhysicalSupplierIsCopiedToCustomersWithItsCopyRow)
{
    fornecedor(5, QStringLiteral("JOAO"), QStringLiteral("F"), {}, QStringLiteral("111.444.777-35"), QStringLiteral("1234567"));
    // This supplier and customer 900 below both lack a document. They are the pair for the last
    // part of the test, where two empty documents must not count as equal.
    fornecedor(6, QStringLiteral("SEM DOC"), QStringLiteral("F"), {}, {});
    rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, TIPOCLI) VALUES (900, 'OUTRO SEM DOC', 'F')"));
    // The customer is committed through the receivables module, apart from the commit that
    // fornecedor() makes for the suppliers.
    ASSERT_TRUE(receber->dtmReceberCommit());
    abreFornecedores();
    vaiPara(5);
    dialogs.expect(QStringLiteral("Exportar cadastro para clientes?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Cadastrado exportado com sucesso")).click(QStringLiteral("Fechar"));
    form->btnExportaCadastroClick();
    const int codigo = rec(QStringLiteral("SELECT CODIGO FROM CLIENTES WHERE NOME = 'JOAO'")).toInt();
    ASSERT_GT(codigo, 0);
    // For a person (type F) the supplier's IE, 1234567, lands in IDENTIDADE and the customer's IE
    // stays null. COALESCE is needed because joining a null with || would make the whole string
    // null. The card number repeats the new code, and the active mark changes from the supplier's
    // T to A.
    EXPECT_EQ(rec(QStringLiteral("SELECT CPF || '|' || IDENTIDADE || '|' || COALESCE(IE, '<nulo>') || '|' || NRO_CARTAO || '|' || CREDITO || "
                                 "'|' || TIPOCLI || '|' || ATIVO || '|' || CAST(OBS_CLI AS VARCHAR(50)) || '|' || CIDADE FROM CLIENTES WHERE CODIGO = :c"),
                  {{"c", codigo}})
                  .toString(),
              QStringLiteral("111.444.777-35|1234567|<nulo>|%1|1|F|A|PAGA, EM DIA|CANOAS").arg(codigo));
    // The copy row is read with valor(), not with rec() as the customer was, and has to carry the
    // same code.
    EXPECT_EQ(valor(QStringLiteral("SELECT NOME FROM CLIENTESTMP WHERE CODIGO = :c"), {{"c", codigo}}).toString(), QStringLiteral("JOAO"));

    // A second copy of the same document is refused; nothing is written.
    dialogs.expect(QString::fromUtf8("CNPJ/CPF já cadastrado em clientes")).click(QStringLiteral("Fechar"));
    // No confirmation is scripted here, because the refusal comes before the question. The count
    // stays at 2: customer 900 and JOAO.
    form->btnExportaCadastroClick();
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 2);

    // A supplier without a document is not taken for the customer without one.
    vaiPara(6);
    dialogs.expect(QStringLiteral("Exportar cadastro para clientes?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Cadastrado exportado com sucesso")).click(QStringLiteral("Fechar"));
    form->btnExportaCadastroClick();
    // Three customers: 900, JOAO and the new SEM DOC.
    EXPECT_EQ(rec(QStringLiteral("SELECT COUNT(*) FROM CLIENTES")).toInt(), 3);
}

// Has no SetUp of its own: its test opens the group table itself and starts without any groups.
class GruposFornecedoresTest : public RegistrosFixture<TfrmFornecedor_Cat> {
protected:
    ScriptedDialogs dialogs;
};

// Creates a group through the form, ties a supplier to it with SQL, and expects the delete to be
// refused after the confirmation, with the group's row still there.
TEST_F(GruposFornecedoresTest, AGroupASupplierNamesIsKept)
{
    fornecedores->dtmFornecedoresOpen({QStringLiteral("CatFornecedor")});
    abre(contexto(), *aplicativo, *fornecedores->tblCatFornecedor);
    form->btnIncluirClick();
    form->EdtCategoria->setText(QStringLiteral("geral"));
    dialogs.expect(QStringLiteral("Confirma grupo?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(linhas(QStringLiteral("SELECT CAT_FOR, NOM_CAT FROM CATFORNECEDOR")), QStringList{"1|GERAL"});
    sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME, CAT_FOR) VALUES (3, 'X', 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vaiPara(1);
    dialogs.expect(QStringLiteral("Eliminar grupo?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Grupo vinculado aos fornecedores")).click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CATFORNECEDOR")).toInt(), 1);
}

} // namespace
