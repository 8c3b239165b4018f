// The PIS/COFINS codes, the fiscal-printer rate positions and the departments.
#include "registers/fiscal/rules/TributosRegras.h"
#include "registers/fiscal/frmMercadoria_Aliquotas_ecf_v2.h"
#include "registers/products/frmMercadorias_Departamentos_V2.h"
#include "registers/fiscal/frmMercadorias_TributosPC_V2.h"

#include "tests/registers/RegistrosFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>

using namespace vk::test;
using namespace vk::tributos;

namespace {

// Runs three register windows through one fixture whose salva and elimina queue the dialogs a
// click should raise and then make the click. There is no SetUp here: each test opens its own
// table through mercadorias and then the window with abre, which lets the rate test put a row in
// place before the window exists. Rows inserted by SQL are committed before the window is asked to
// act on them. The base depends on Janela, so its members are reached through this-> inside the
// template.
template <class Janela>
class CadastroTributos : public RegistrosFixture<Janela> {
protected:
    bool salva(const QString& pergunta, const QStringList& recusas = {})
    {
        // An empty question queues no confirmation, which is how the rate positions are saved.
        if (!pergunta.isEmpty())
            dialogs.expect(pergunta).click(QStringLiteral("Confirma"));
        if (!recusas.isEmpty()) {
            // The reference keeps all the refusal messages on one expected dialog; a new expect on
            // dialogs for each message would queue a dialog apiece.
            auto& r = dialogs.expect(QStringLiteral("Campos rejeitados:"));
            for (const QString& m : recusas)
                r.expect(m);
            r.click(QStringLiteral("Fechar"));
        }
        return this->form->btnSalvarClick();
    }
    // The delete of the list's row of a key, refused with the guard's message when given.
    void elimina(int chave, const QString& pergunta, const QString& recusa = {})
    {
        // The delete works on the list's current row, so the row is selected before the click.
        this->vaiPara(chave);
        dialogs.expect(pergunta).click(QStringLiteral("Confirma"));
        if (!recusa.isEmpty())
            dialogs.expect(recusa).click(QStringLiteral("Fechar"));
        this->form->btnEliminarClick();
    }
    ScriptedDialogs dialogs;
};

using TributosPcTest = CadastroTributos<TfrmMercadorias_TributosPC_V2>;
using AliquotasTest = CadastroTributos<TfrmMercadoria_Aliquotas_ecf_v2>;
using DepartamentosTest = CadastroTributos<TfrmMercadorias_Departamentos_V2>;

} // namespace

TEST_F(TributosPcTest, ASituationWithoutRateZeroesTheRatesAndTheCfopIsStoredAlone)
{
    mercadorias->dtmMercadoriasOpen({QStringLiteral("TributosPC")});
    abre(contexto(), *aplicativo, *mercadorias->tabela(QStringLiteral("TributosPC")));
    form->btnIncluirClick();
    form->edtPC_ECF->setCurrentIndex(form->edtPC_ECF->findText(QStringLiteral("06 = ( tributavel aliq zero )")));
    // Index -1 leaves the combo without a choice, which a new code is refused for. The edit
    // further down clears it too and is accepted, because a CFOP is already stored there.
    form->edtCfop->setCurrentIndex(-1);
    form->edtAliqPis->setText(QStringLiteral("1,65"));
    form->edtAliqCofins->setText(QStringLiteral("7,6"));
    EXPECT_FALSE(salva(QStringLiteral("Confirma tributo?"), {QString::fromUtf8(kMsgCfopEcf)}));
    // Refused: the typed rates are still there.
    EXPECT_EQ(form->edtAliqPis->text(), QStringLiteral("1,65"));
    form->edtCfop->setCurrentIndex(1);
    // The same typed rates, 1,65 and 7,6, go through this save, and the row read below holds 0 and
    // 0 because situation 06 carries no rate.
    ASSERT_TRUE(salva(QStringLiteral("Confirma tributo?")));
    form->btnIncluirClick();
    form->edtPC_ECF->setCurrentIndex(0);
    const QString st = QString::fromUtf8("5.405 - Venda de mercadoria de terceiros sujeita a ST, contribuinte substituído");
    form->edtCfop->setCurrentIndex(form->edtCfop->findText(st));
    form->edtAliqPis->setText(QStringLiteral("1,65"));
    ASSERT_TRUE(salva(QStringLiteral("Confirma tributo?")));
    // The situation is stored cut to 25 characters and the description to 40. The CFOP column
    // takes just the code in front of the dash, so "5.405 - Venda..." becomes 5.405. In the second
    // row 1,65 is kept as 1.65, since situation 01 does carry a rate, and the COFINS rate that was
    // not typed is 0.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_TRIB, PC_ECF, CFOP_ECF, ALIQ_PIS_V, ALIQ_COFINS_V, PC_COMPRA, DESC_TRIB FROM TRIBUTOS_PC ORDER BY COD_TRIB")),
              (QStringList{QString::fromUtf8("1|06 = ( tributavel aliq ze|5.102|0|0|50| ECF= 06  /CFOP= 5.102 - Venda de mercad"),
                           QString::fromUtf8("2|01 = ( tributavel / aliqu|5.405|1.65|0|50| ECF= 01  /CFOP= 5.405 - Venda de mercad")}));
    // A second save rebuilds the description from the stored CFOP.
    vaiPara(2);
    form->btnEditarClick();
    // Although 5.405 alone is stored, the window finds the full entry of the combo again.
    EXPECT_EQ(form->edtCfop->currentText(), st);
    form->edtCfop->setCurrentIndex(-1);
    ASSERT_TRUE(salva(QStringLiteral("Confirma tributo?")));
    // With the combo cleared there is no text to append, so the description ends at the code.
    EXPECT_EQ(valor(QStringLiteral("SELECT DESC_TRIB FROM TRIBUTOS_PC WHERE COD_TRIB = 2")).toString(), QStringLiteral(" ECF= 01  /CFOP= 5.405"));

    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, COD_TRI_PC) VALUES (1, 'A', 2)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    // Code 2 is named by the product's COD_TRI_PC and is refused; code 1 has no product and goes.
    elimina(2, QStringLiteral("Eliminar tributo?"), QString::fromUtf8(kMsgVinculoPc));
    elimina(1, QStringLiteral("Eliminar tributo?"));
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_TRIB FROM TRIBUTOS_PC")), QStringList{QStringLiteral("2")});
}

TEST_F(AliquotasTest, TheNineteenPositionsAreMadeOnceAndRatePositionsAreNamedByTheirRate)
{
    mercadorias->dtmMercadoriasOpen({QStringLiteral("AliquotasIB")});
    // Position 02 is there before the window first opens, so opening has to add the other 18
    // without touching this one.
    sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, NOM_ALI, ALIQUOTA) VALUES ('02', 'MINHA', 12)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre(contexto(), *aplicativo, *mercadorias->tabela(QStringLiteral("AliquotasIB")));
    EXPECT_EQ(linhasLista(), 19);
    // Created positions 16, 17 and 19 arrive with their fixed names, while 01 starts with an empty
    // name until a rate is given.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_PROG, NOM_ALI FROM ALIQUOTAS WHERE COD_PROG IN ('01', '02', '16', '17', '19') ORDER BY COD_PROG")),
              (QStringList{QStringLiteral("01|"), QStringLiteral("02|MINHA"), QString::fromUtf8("16|SUBSTITUIÇÃO TRIBUTÁRIA"),
                           QString::fromUtf8("17|ISENÇÃO"), QString::fromUtf8("19|ISS - SERVIÇOS")}));
    // The first window is released before a second is opened on the same table; the count staying
    // at 19 shows that the positions are not made again.
    form.reset();
    abre(contexto(), *aplicativo, *mercadorias->tabela(QStringLiteral("AliquotasIB")));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM ALIQUOTAS")).toInt(), 19);

    // Position 03 takes its name from its rate; a rate of 0 empties it.
    form->grid->setCurrentRecordRow(2);
    // Grid rows count from 0, so row 2 is position 03 and row 16 further down is position 17.
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    form->edtAli->setText(QStringLiteral("18"));
    // The name is worked out when the rate field is left, so the handler is called after each
    // setText.
    form->edtAliExit();
    EXPECT_EQ(form->edtNome->text(), QStringLiteral("ICMS 18 %"));
    form->edtAli->setText(QStringLiteral("0"));
    form->edtAliExit();
    EXPECT_EQ(form->edtNome->text(), QString());
    form->edtAli->setText(QStringLiteral("17,5"));
    form->edtAliExit();
    ASSERT_TRUE(salva(QString()));
    // Saved is committed: another workstation sees it at once.
    criaEstacao2();
    // The name takes the rate in short form with a point, so the typed "17,5" gives "ICMS 17.5 %",
    // while the rate column itself reads 17.50.
    EXPECT_EQ(valor2(QStringLiteral("SELECT NOM_ALI || '|' || ALIQUOTA FROM ALIQUOTAS WHERE COD_PROG = '03'")).toString(),
              QStringLiteral("ICMS 17.5 %|17.50"));

    // A special position keeps its name whatever its rate.
    form->grid->setCurrentRecordRow(16);
    form->btnEditarClick();
    form->edtAli->setText(QStringLiteral("5"));
    form->edtAliExit();
    EXPECT_EQ(form->edtNome->text(), QString::fromUtf8("ISENÇÃO"));
    ASSERT_TRUE(salva(QString()));
    EXPECT_EQ(valor(QStringLiteral("SELECT NOM_ALI FROM ALIQUOTAS WHERE COD_PROG = '17'")).toString(), QString::fromUtf8("ISENÇÃO"));
}

TEST_F(DepartamentosTest, SectorsAreOfferedAsTheyAreNamedAndADepartmentInUseIsKept)
{
    mercadorias->dtmMercadoriasOpen({QStringLiteral("DepartamentosIB")});
    abre(contexto(), *aplicativo, *mercadorias->tabela(QStringLiteral("DepartamentosIB")));
    EXPECT_EQ(form->edtNomSetor->count(), 0);
    form->btnIncluirClick();
    EXPECT_EQ(form->edtBaseC->currentText(), QStringLiteral("00 - Mercadoria para Revenda"));
    EXPECT_FALSE(salva(QStringLiteral("Confirma departamento?"), {QStringLiteral("Nome do departamento deve ser informado")}));
    form->edtNome->setText(QStringLiteral("bebidas"));
    // The sector is free text typed into a combo that is still empty. The save turns it into upper
    // case, and the reloaded list offers it in that form.
    form->edtNomSetor->setCurrentText(QStringLiteral("mercearia"));
    ASSERT_TRUE(salva(QStringLiteral("Confirma departamento?")));
    EXPECT_EQ(form->edtNomSetor->count(), 1);
    EXPECT_EQ(form->edtNomSetor->itemText(0), QStringLiteral("MERCEARIA"));
    // The item type is the one the window proposed on insertion, and the commission that was not
    // typed is stored as 0.
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_DEP, NOM_DEP, TIPO_ITEM, COM_DEP, NOM_SETOR FROM DEPARTAMENTOS")),
              QStringList{QStringLiteral("1|BEBIDAS|00 - Mercadoria para Revenda|0|MERCEARIA")});

    form->btnIncluirClick();
    form->edtNome->setText(QStringLiteral("LIMPEZA"));
    form->edtNomSetor->setCurrentText(QStringLiteral("DROGARIA"));
    ASSERT_TRUE(salva(QStringLiteral("Confirma departamento?")));
    EXPECT_EQ(form->edtNomSetor->count(), 2);
    // The product points at department 1 through DEP_MER, so that department is kept, while
    // department 2, the one in sector DROGARIA, can be deleted.
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, DEP_MER) VALUES (1, 'A', 1)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    elimina(1, QStringLiteral("Eliminar departamento?"),
            QString::fromUtf8("Departamento não podera ser eliminado, pois há vinculos com mercadorias"));
    // The last department of a sector takes the sector out of the list.
    elimina(2, QStringLiteral("Eliminar departamento?"));
    EXPECT_EQ(form->edtNomSetor->count(), 1);
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_DEP FROM DEPARTAMENTOS")), QStringList{QStringLiteral("1")});
}
