// The carrier register: the document read as CPF or CNPJ by its digits, the five required
// fields, the payee row kept with the carrier and the delete refused while a payable names it.
#include "registers/people/rules/FornecedoresRegras.h"
#include "registers/people/frmTransportadores_V2.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <data/dtmAplicativo.h>

#include <QLineEdit>

using namespace vk::test;

namespace {

// Drives the carrier window against the fixture's database, with the TRANSPORTADORES table opened
// before the window that is handed it. The tests fill fields or insert rows by SQL, queue the
// answers in dialogs before the click that raises them, and then read the tables back. Saving and
// deleting are checked on two tables at once: the carrier's own row and its payee row in
// CAD_CONTAS_PAGAR, which COD_CAD_T ties to the carrier code.
class TransportadoresTest : public RegistrosFixture<TfrmTransportadores_V2> {
protected:
    void SetUp() override
    {
        RegistrosFixture::SetUp();
        // A fatal assertion in the base SetUp returns from that function alone, so without this
        // check the lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        aplicativo->dtmAplicativoOpen({QStringLiteral("TRANSPORTADORES")});
        abre(contexto(), *aplicativo, *aplicativo->tabela(QStringLiteral("TRANSPORTADORES")));
    }
    // The edit is found by object name, so "END_TRA" looks for edtEND_TRA. findChild gives a null
    // pointer when no child has that name, and the caller dereferences the result.
    QLineEdit* campo(const char* coluna) { return form->findChild<QLineEdit*>(QStringLiteral("edt") + QLatin1String(coluna)); }
    QStringList favorecidos()
    {
        // Each row comes back as one string with its columns parted by bars, and the first column
        // is the carrier code, not the payee's own COD_CAD.
        return linhas(QStringLiteral("SELECT COD_CAD_T, NOME_CAD, ORIG_CAD, TIPO_CAD, CNPJ_CPF, END_CAD FROM CAD_CONTAS_PAGAR ORDER BY COD_CAD"));
    }
    ScriptedDialogs dialogs;
};

TEST_F(TransportadoresTest, TheDocumentIsACpfUpToElevenDigitsAndACnpjBeyond)
{
    struct Caso {
        const char* texto;
        const char* tipo;
        const char* erro; // nullptr: valid
    };
    // Each refused document differs from an accepted one in its last digit alone (35 to 36, 81 to
    // 80), so its length and type still hold and the check digits are what refuse it.
    const Caso casos[] = {
        {"11144477735", "F", nullptr},          {"111.444.777-35", "F", nullptr},         {"11144477736", "F", "CPF Inválido"},
        {"11222333000181", "J", nullptr},       {"11.222.333/0001-81", "J", nullptr},     {"11.222.333/0001-80", "J", "CNPJ Inválido"},
        {"", "F", nullptr},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        // Punctuation is not counted: "111.444.777-35" has 14 characters but 11 digits and gives
        // F, while 14 digits give J. The empty text has no digits, so it is F and leaves the field
        // without a message.
        EXPECT_EQ(vk::fornecedores::tipoDocumentoTransportador(QString::fromUtf8(c.texto)), QLatin1String(c.tipo));
        form->edtCNPJ->setText(QString::fromUtf8(c.texto));
        if (c.erro)
            dialogs.expect(QString::fromUtf8(c.erro)).click(QStringLiteral("OK"));
        EXPECT_EQ(form->edtCNPJExit(), c.erro == nullptr);
        EXPECT_EQ(form->edtCNPJ->text(), QString::fromUtf8(c.texto)); // kept as typed
    }
}

TEST_F(TransportadoresTest, TheFiveRequiredFieldsAndThePayeeKeptWithTheCarrier)
{
    form->btnIncluirClick();
    // The confirmation is queued ahead of the rejection list, so the question is expected even for
    // a save that is then refused.
    dialogs.expect(QStringLiteral("Confirma transportador?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Nome do tranportador não informado"))
        .expect(QString::fromUtf8("Endereço do tranportador não informado"))
        .expect(QString::fromUtf8("Cidade do tranportador não informado"))
        .expect(QString::fromUtf8("CEP do tranportador não informado"))
        .expect(QString::fromUtf8("CNPJ do tranportador não informado"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvarClick());
    // Mode 2 is still editing, which lets the fields below be filled without a second
    // btnIncluirClick.
    EXPECT_EQ(form->modo(), 2);

    form->edtNome->setText(QStringLiteral("rapido sul"));
    campo("END_TRA")->setText(QStringLiteral("rua a, 10"));
    form->edtCidade->setText(QStringLiteral("canoas"));
    form->edtCep->setText(QStringLiteral("92000-000"));
    form->edtCNPJ->setText(QStringLiteral("11222333000181"));
    dialogs.expect(QStringLiteral("Confirma transportador?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_TRA, NOME_TRA, CNPJ_TRA FROM TRANSPORTADORES")), QStringList{"1|RAPIDO SUL|11222333000181"});
    // The carrier row above holds the bare digits, while the payee holds them punctuated, with
    // type J taken from the 14 digits.
    EXPECT_EQ(favorecidos(), QStringList{"1|RAPIDO SUL|TRANSPORTADOR|J|11.222.333/0001-81|RUA A, 10"});

    vaiPara(1);
    form->btnEditarClick();
    form->edtNome->setText(QStringLiteral("rapido sul ltda"));
    dialogs.expect(QStringLiteral("Confirma transportador?")).click(QStringLiteral("Confirma"));
    ASSERT_TRUE(form->btnSalvarClick());
    // One row with the new name shows that the edit updated the existing payee instead of adding
    // another.
    EXPECT_EQ(favorecidos(), QStringList{"1|RAPIDO SUL LTDA|TRANSPORTADOR|J|11.222.333/0001-81|RUA A, 10"});
}

TEST_F(TransportadoresTest, ACarrierWhosePayeeAPayableNamesIsKeptButInvoicesDoNotKeepIt)
{
    // A carrier inserted by SQL bypasses the window's save, so its payee has to be made separately
    // below.
    sql(QStringLiteral("INSERT INTO TRANSPORTADORES (COD_TRA, NOME_TRA, CNPJ_TRA) VALUES (4, 'JOAO', '11144477735')"));
    sql(QStringLiteral("INSERT INTO NOTA_FISCAL (COD_TRA) VALUES (4)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The second argument is the carrier code. The inserted carrier has no address, hence the
    // expected payee row ends in a bar.
    pagar->CriarCadastro_Contas_Pagar(0, 4, 0, 0);
    EXPECT_EQ(favorecidos(), QStringList{"4|JOAO|TRANSPORTADOR|F|111.444.777-35|"});
    // COD_FOR holds the payee's own COD_CAD, so it is looked up from the carrier code 4.
    sql(QStringLiteral("INSERT INTO CONTASPAGAS (COD_FOR) SELECT COD_CAD FROM CAD_CONTAS_PAGAR WHERE COD_CAD_T = 4"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // The carrier was inserted after the window had opened, so the list is read again before
    // vaiPara looks for its row.
    ger_uteis->ReopenGrid(form->browse(), form->grid, nullptr, false);
    vaiPara(4);
    dialogs.expect(QStringLiteral("Eliminar transportador?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:")).expect(QStringLiteral("fornecedor vinculado a contas pagas")).click(QStringLiteral("Fechar"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TRANSPORTADORES")).toInt(), 1);
    EXPECT_EQ(favorecidos().size(), 1);

    // The NOTA_FISCAL row stays in place, so the delete that now passes shows that the payable was
    // the one link holding the carrier.
    sql(QStringLiteral("DELETE FROM CONTASPAGAS"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    dialogs.expect(QStringLiteral("Eliminar transportador?")).click(QStringLiteral("Confirma"));
    form->btnEliminarClick();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TRANSPORTADORES")).toInt(), 0);
    EXPECT_TRUE(favorecidos().isEmpty());
}

} // namespace
