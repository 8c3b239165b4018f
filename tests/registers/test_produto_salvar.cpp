// The product's save as one business operation: a save whose post or commit fails leaves nothing
// of it (logs, linked rows), keeps the product in edit under its lock and is said by the window;
// the next save stores it all. A pre-filled product whose commit fails is not handed back.
#include "registers/products/frmMercadorias_Cadastros_Ajustes.h"
#include "registers/products/frmMercadorias_V2.h"

#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "tests/registers/ProdutoFixture.h"
#include "tests/support/FalhaCommit.h"
#include "tests/support/ScriptedDialogs.h"

#include <QLineEdit>

namespace {

class ProdutoSalvarTest : public vk::test::ProdutoFixture {
protected:
    QLineEdit* edt(const char* coluna) { return qobject_cast<QLineEdit*>(form->campo(QLatin1String(coluna))); }
    // A product complete enough to be saved by the register.
    void mercadoria(int codigo)
    {
        sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, NOM_MER, APE_CUP, DEP_MER, ICM_PROG, UNI_MER, COD_TRI_ICM, PRO_EST, "
                           "PRO_SERVICO, QTD_EST, VLR_VEN) VALUES (:c, 'CAMISA', 'CAMISA', 3, '01', 'UN', 5, 'T', 'F', 2, 10)"),
            {{"c", codigo}});
    }
    // What the product left: its name, its stock and price logs and its serial numbers, as the
    // given workstation's connection reads them.
    QString rastro(TdtmAplicativo& a, int codigo)
    {
        vk::db::Query q(a.mainDb, &a.mainTx);
        q.setSql(QStringLiteral("SELECT m.NOM_MER || '|' || (SELECT COUNT(*) FROM LOGESTOQUE WHERE COD_MER = m.COD_RED) || '|' || "
                                "(SELECT COUNT(*) FROM LOGPRECOS WHERE COD_MER = m.COD_RED) || '|' || "
                                "(SELECT COUNT(*) FROM SERIALNUMBER WHERE COD_MER = m.COD_RED) FROM MERCADORIAS m WHERE m.COD_RED = :c"));
        q.setParam(QStringLiteral("c"), codigo);
        q.Open();
        return q.Eof() ? QString() : q.Fields(0).AsString();
    }

    vk::test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(ProdutoSalvarTest, ASaveWhosePostOrCommitFailsLeavesNothingKeepsTheEditAndTheNextSaveStoresItAll)
{
    ajuste(QStringLiteral("chkSerialNF"), QStringLiteral("SIM"));
    mercadoria(10);
    mercadoria(11);
    sql(QStringLiteral("CREATE EXCEPTION E_PRODUTO_RECUSADO 'produto recusado'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    sql(QStringLiteral("CREATE TRIGGER MERCADORIAS_RECUSA FOR MERCADORIAS BEFORE UPDATE AS BEGIN "
                       "IF (NEW.NOM_MER = 'RECUSADO') THEN EXCEPTION E_PRODUTO_RECUSADO; END"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::test::preparaFalhaCommit(*aplicativo);
    criaEstacao2();
    abre();
    struct Caso {
        const char* causa;
        int codigo;
        bool recusaCommit; // else the post is refused
    } casos[] = {{"post refused", 10, false}, {"commit refused", 11, true}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.causa);
        ASSERT_TRUE(form->Load_dados_para_edicao(c.codigo));
        form->Habilita_desabilita_painel(2);
        // A stock and a price change (their logs) and a serial number kept beside the product.
        edt("NOM_MER")->setText(c.recusaCommit ? QStringLiteral("CAMISA POLO") : QStringLiteral("RECUSADO"));
        edt("QTD_EST")->setText(QStringLiteral("7"));
        edt("VLR_VEN")->setText(QStringLiteral("12"));
        ASSERT_NE(form->frmSerial, nullptr);
        form->frmSerial->tblSerial.AppendRecord({0, "S-1", 1.0, 2.0, QVariant(), QVariant(), true});
        form->alterouSerial = true;
        if (c.recusaCommit)
            vk::test::recusaCommits(*aplicativo);
        dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).click(QStringLiteral("OK"));
        EXPECT_FALSE(form->btnSalvaMerClick());
        if (c.recusaCommit)
            vk::test::aceitaCommits(*aplicativo);
        EXPECT_EQ(form->modo(), 2);
        EXPECT_EQ(form->tblMercadorias()->State(), vk::db::DataSetState::Edit);
        // Nothing of the save, neither in this workstation's transaction nor for the other one,
        // which still meets the edit lock.
        EXPECT_EQ(rastro(*aplicativo, c.codigo), QStringLiteral("CAMISA|0|0|0"));
        EXPECT_EQ(rastro(*aplicativo2, c.codigo), QStringLiteral("CAMISA|0|0|0"));
        EXPECT_FALSE(aplicativo2->blockRecnoMercadoria(c.codigo, true));

        // The same edit saved once the cause is gone: the linked rows were not forgotten.
        edt("NOM_MER")->setText(QStringLiteral("CAMISA POLO"));
        ASSERT_TRUE(form->btnSalvaMerClick());
        EXPECT_EQ(form->modo(), 1);
        EXPECT_EQ(rastro(*aplicativo2, c.codigo), QStringLiteral("CAMISA POLO|1|1|1"));
        EXPECT_DOUBLE_EQ(valor2(QStringLiteral("SELECT QTD_EST FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", c.codigo}}).toDouble(), 7.0);
        // The edit is over: its lock is let go.
        EXPECT_TRUE(aplicativo2->blockRecnoMercadoria(c.codigo, true));
        ASSERT_TRUE(aplicativo2->dtmCommit());
    }
}

// A product pre-filled from a purchase is handed back only once it is stored: a commit that
// fails keeps the window open in edit and stores nothing, not even the purchase item's
// tax-benefit code.
TEST_F(ProdutoSalvarTest, APreFilledProductWhoseCommitFailsIsNotHandedBack)
{
    regime(3);
    ajuste(QStringLiteral("chkAutoCadCst_Compra"), QStringLiteral("SIM"));
    sql(QStringLiteral("INSERT INTO ALIQUOTAS (COD_PROG, NOM_ALI, ALIQUOTA) VALUES ('16', 'SUBSTITUICAO', 0)"));
    sql(QStringLiteral("INSERT INTO TRIBUTOS_PC (COD_TRIB, DESC_TRIB, PC_ECF, CFOP_ECF) VALUES (2, 'B monofasico', '04 = x', '5.405')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::test::preparaFalhaCommit(*aplicativo);
    form = std::make_unique<TFrmMercadorias_V2>(contexto(), *aplicativo);
    form->preenchimento = true;
    form->listaPreenchimento = {"leite condensado", "leite condensado", "7891000100103", "04029900", "0", "cx", "1701500",
                                "12.5", "0", "060", "0", "RS052002", "0", "", "0"};
    form->show();
    ASSERT_EQ(form->modo(), 2);
    const int codigo = form->tblMercadorias()->FieldByName(QStringLiteral("COD_RED")).AsInteger();

    vk::test::recusaCommits(*aplicativo);
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->btnSalvaMerClick());
    vk::test::aceitaCommits(*aplicativo);
    EXPECT_TRUE(form->isVisible());
    EXPECT_NE(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(form->ultimoCodigoGravado, 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS WHERE COD_RED = :c"), {{"c", codigo}}).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MERCADORIA_X_CBENEF")).toInt(), 0);

    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(form->ultimoCodigoGravado, codigo);
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_MER, COD_CST, CBENEF_NFE FROM MERCADORIA_X_CBENEF")),
              (QStringList{QStringLiteral("%1|60|RS052002").arg(codigo)}));
}
