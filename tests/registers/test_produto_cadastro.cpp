// The product register: a new product with its defaults and internal barcode, the save with its
// rejected fields and logs, the duplicate checks, the delete under its guards, per-company stock
// and serial numbers stored beside the product, and two workstations editing one product.
#include "registers/products/rules/CodigoBarrasInterno.h"
#include "registers/products/rules/ProdutoGravacao.h"
#include "registers/products/frmMercadorias_V2.h"

#include "data/Operacao.h"

#include "platform/db/MemTable.h"
#include "platform/db/Table.h"
#include "tests/registers/ProdutoFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>
#include <QToolButton>

namespace {

class ProdutoCadastroTest : public vk::test::ProdutoFixture {
protected:
    QLineEdit* edt(const char* coluna) { return qobject_cast<QLineEdit*>(form->campo(QLatin1String(coluna))); }
    // A product ready to be saved: name, short name, unit, department, rate and tax profile.
    void preenche(const QString& nome)
    {
        edt("NOM_MER")->setText(nome);
        edt("APE_CUP")->setText(nome.left(30));
    }
    int produtos() { return valor(QStringLiteral("select count(*) from mercadorias")).toInt(); }

    vk::test::ScriptedDialogs dialogs;
};

} // namespace

TEST_F(ProdutoCadastroTest, ANewProductTakesItsDefaultsAndTheNextInternalBarcodeEvenWhenCancelled)
{
    ajuste(QStringLiteral("edtNCodBar"), QStringLiteral("1"));
    ajuste(QStringLiteral("edtTamCodBar"), QStringLiteral("6"));
    ajuste(QStringLiteral("edtB1"), QStringLiteral("42"));
    abre();
    form->btnIncluirClick();
    ASSERT_EQ(form->modo(), 2);
    vk::db::Table& t = *form->tblMercadorias();
    const int primeiro = t.FieldByName(QStringLiteral("COD_RED")).AsInteger();
    EXPECT_GT(primeiro, 0);
    EXPECT_EQ(edt("COD_BAR")->text(), QStringLiteral("000042"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("edtB1")), QStringLiteral("43"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("UNI_MER")).AsString(), QStringLiteral("UN"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("UNI_BAL")).AsString(), QStringLiteral("U"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("PRO_EST")).AsString(), QStringLiteral("T"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("PRO_SERVICO")).AsString(), QStringLiteral("F"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("DEP_MER")).AsInteger(), 3);
    EXPECT_EQ(t.FieldByName(QStringLiteral("ICM_PROG")).AsString(), QStringLiteral("01"));
    EXPECT_EQ(t.FieldByName(QStringLiteral("COD_TRI_ICM")).AsInteger(), 5);
    EXPECT_EQ(t.FieldByName(QStringLiteral("DATA_CAD")).AsDate(), QDate::currentDate());
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    EXPECT_EQ(form->modo(), 1);
    EXPECT_EQ(produtos(), 0);
    // The number stays used and the code leaves a gap.
    form->btnIncluirClick();
    EXPECT_EQ(edt("COD_BAR")->text(), QStringLiteral("000043"));
    EXPECT_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("COD_RED")).AsInteger(), primeiro + 1);
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

TEST_F(ProdutoCadastroTest, InternalBarcodesNeverWrapOntoEarlierOnesNorRepeatAProductsBarcode)
{
    EXPECT_EQ(vk::produto::codigoBarrasDoNumero(42, 6), QStringLiteral("000042"));
    EXPECT_EQ(vk::produto::codigoBarrasDoNumero(1234567, 6), QStringLiteral("1234567"));
    EXPECT_EQ(vk::produto::codigoBarrasDoNumero(7, 0 + 4), QStringLiteral("0007"));
    ajuste(QStringLiteral("edtNCodBar"), QStringLiteral("2"));
    ajuste(QStringLiteral("edtB2"), QStringLiteral("999999"));
    ajuste(QStringLiteral("edtTamCodBar"), QStringLiteral("6"));
    produto(9, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_BAR = '1000000' WHERE COD_RED = 9"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(vk::produto::proximoCodigoBarras(configGeral, *aplicativo, 2), QStringLiteral("999999"));
    // 1000000 belongs to product 9: passed over.
    EXPECT_EQ(vk::produto::proximoCodigoBarras(configGeral, *aplicativo, 2), QStringLiteral("1000001"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("edtB2")), QStringLiteral("1000002"));
    EXPECT_EQ(vk::produto::listaSequencias(configGeral),
              (QStringList{QString::fromUtf8("Código 1 = "), QString::fromUtf8("Código 2 = 1000002")}));
}

TEST_F(ProdutoCadastroTest, SavingWithoutNameAndDepartmentListsBothAndKeepsTheRowInEdit)
{
    sql(QStringLiteral("DELETE FROM DEPARTAMENTOS"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->btnIncluirClick();
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("Nome do produto deve ser informado!"))
        .expect(QStringLiteral("Departamento do produto deve ser informado!"))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvaMerClick());
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(produtos(), 0);
}

// A name the database cannot hold (an emoji, a letter outside Windows-1252) is refused in
// Portuguese naming the field by its caption; nothing is stored and the row stays in edit.
TEST_F(ProdutoCadastroTest, ANameTheDatabaseCannotHoldIsRefusedNamingTheField)
{
    abre();
    form->btnIncluirClick();
    for (const QString& nome : {QString::fromUtf8("CAFÉ \xF0\x9F\x98\x80"), QString::fromUtf8("CHÁ 漢字")}) {
        preenche(nome);
        dialogs.expect(QStringLiteral("Campos rejeitados:"))
            .expect(QStringLiteral("\"Nome do produto\""))
            .expect(QStringLiteral("não guarda"))
            .click(QStringLiteral("Fechar"));
        EXPECT_FALSE(form->btnSalvaMerClick()) << nome.toStdString();
        EXPECT_EQ(form->modo(), 2);
        EXPECT_EQ(produtos(), 0);
    }
    for (const QString& t : dialogs.shown())
        for (const char* motor : {"INSERT", "Insert", "SQL", "transliterate", "Cannot", "truncation"})
            EXPECT_FALSE(t.contains(QLatin1String(motor))) << t.toStdString();
    // Accented Portuguese and the euro sign are Windows-1252: saved.
    preenche(QString::fromUtf8("CAFÉ AÇÚCAR € 1"));
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(valor(QStringLiteral("select nom_mer from mercadorias")).toString(), QString::fromUtf8("CAFÉ AÇÚCAR € 1"));
}

TEST_F(ProdutoCadastroTest, AProductLinkedToItselfIsRefused)
{
    const QStringList l = vk::produto::rejeitadosAoSalvar({7, "ARROZ", "ARROZ", 3, "01", "UN", 5, 7, false});
    EXPECT_EQ(l, QStringList{QString::fromUtf8("O produto casado não pode ser o próprio produto !")});
    EXPECT_TRUE(vk::produto::rejeitadosAoSalvar({7, "ARROZ", "ARROZ", 3, "01", "UN", 5, 0, false}).isEmpty());
}

TEST_F(ProdutoCadastroTest, ABarcodeOfGtinLengthWithAWrongCheckDigitIsRefusedOnSave)
{
    abre();
    form->btnIncluirClick();
    preenche(QStringLiteral("CAFE 500G"));
    // GTIN lengths with the last digit not the GS1 check digit: refused with the reason.
    for (const char* ruim : {"7891000100104", "96385075", "036000291453", "10012345678903", "2001234567890"}) {
        edt("COD_BAR")->setText(QLatin1String(ruim));
        dialogs.expect(QStringLiteral("Campos rejeitados:"))
            .expect(QString::fromUtf8("Código de barras inválido: o dígito verificador não confere!"))
            .click(QStringLiteral("Fechar"));
        EXPECT_FALSE(form->btnSalvaMerClick()) << ruim;
        EXPECT_EQ(form->modo(), 2) << ruim;
    }
    EXPECT_EQ(produtos(), 0);
    // Other codes are the shop's own (internal sequences, short codes): kept as typed.
    for (const char* proprio : {"7891000", "0000000000123", "ABC-12"})
        EXPECT_TRUE(vk::produto::rejeitadosAoSalvar({7, "CAFE", "CAFE", 3, "01", "UN", 5, 0, false, QLatin1String(proprio)}).isEmpty())
            << proprio;
    edt("COD_BAR")->setText(QStringLiteral("7891000100103"));
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(valor(QStringLiteral("select cod_bar from mercadorias where cod_red = :c"), {{"c", form->ultimoCodigoGravado}}).toString(),
              QStringLiteral("7891000100103"));
}

TEST_F(ProdutoCadastroTest, SavedProductIsListedAndAStockAndPriceChangeIsLogged)
{
    abre();
    form->btnIncluirClick();
    preenche(QStringLiteral("ARROZ TIPO 1"));
    edt("QTD_EST")->setText(QStringLiteral("10"));
    edt("VLR_VEN")->setText(QStringLiteral("5.5"));
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(form->modo(), 1);
    const int codigo = form->ultimoCodigoGravado;
    EXPECT_EQ(valor(QStringLiteral("select nom_mer from mercadorias where cod_red = :c"), {{"c", codigo}}).toString(),
              QStringLiteral("ARROZ TIPO 1"));
    EXPECT_EQ(form->chaveAtual(), codigo);
    // A new product logs its first stock and price as changes from 0.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from logestoque where cod_mer = :c"), {{"c", codigo}}).toInt(), 1);
    sql(QStringLiteral("DELETE FROM LOGESTOQUE"));
    sql(QStringLiteral("DELETE FROM LOGPRECOS"));
    ASSERT_TRUE(aplicativo->dtmCommit());

    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    edt("QTD_EST")->setText(QStringLiteral("7"));
    edt("VLR_VEN_2")->setText(QStringLiteral("6"));
    ASSERT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(valor(QStringLiteral("select his_log || '|' || oper || '|' || cast(qtd_est_log as integer) from logestoque")).toString(),
              QStringLiteral("Ajuste de Estoque|-|3"));
    EXPECT_EQ(valor(QStringLiteral("select qual_valor from logprecos")).toString(), QStringLiteral("Venda 2"));
    EXPECT_EQ(valor(QStringLiteral("select count(*) from logprecos")).toInt(), 1);
}

TEST_F(ProdutoCadastroTest, ADuplicateBarcodeOpensTheExistingProductInstead)
{
    produto(50, 2);
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_BAR = '7891000' WHERE COD_RED = 50"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->btnIncluirClick();
    edt("COD_BAR")->setText(QStringLiteral("7891000"));
    dialogs.expect(QString::fromUtf8("Este código já está cadastrado")).click(QStringLiteral("Fechar"));
    form->edtCodBarExit();
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("COD_RED")).AsInteger(), 50);
    EXPECT_EQ(form->tblMercadorias()->State(), vk::db::DataSetState::Edit);
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    EXPECT_EQ(produtos(), 1);
}

TEST_F(ProdutoCadastroTest, ADuplicateNameOrReferenceAsksAndCancelaOpensTheExistingProduct)
{
    produto(60, 0);
    sql(QStringLiteral("UPDATE MERCADORIAS SET NOM_MER = 'PRODUTO 60', REF_MER = 'REF-9' WHERE COD_RED = 60"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->btnIncluirClick();
    edt("NOM_MER")->setText(QStringLiteral("Produto 61"));
    form->edtNomMerExit(); // no other product has this name: nothing asked
    edt("NOM_MER")->setText(QStringLiteral("Produto 60"));
    dialogs.expect(QString::fromUtf8("Este produto já está cadastrado.")).click(QStringLiteral("Confirma"));
    form->edtNomMerExit();
    EXPECT_EQ(form->tblMercadorias()->State(), vk::db::DataSetState::Insert);
    edt("REF_MER")->setText(QStringLiteral("REF-9"));
    dialogs.expect(QString::fromUtf8("Produto já cadastrado,")).click(QStringLiteral("Cancela"));
    form->edtRefMerExit();
    EXPECT_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("COD_RED")).AsInteger(), 60);
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

TEST_F(ProdutoCadastroTest, AProductWithPurchasesIsKeptAndOneWithOnlyAStockLogIsDeletedKeepingItsHistory)
{
    produto(70, 0);
    produto(71, 4);
    sql(QStringLiteral("INSERT INTO ITENSCOMPRA (COD_MER) VALUES (70)"));
    sql(QStringLiteral("INSERT INTO ITENS_NOTA (COD_MER) VALUES (70)"));
    sql(QStringLiteral("INSERT INTO LOGPRECOS (COD_MER, VLR_VELHO, VLR_NOVO) VALUES (71, 1, 2)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    frmFuncoesAplicativo->GravaLogEstoque(71, QStringLiteral("Compra"), 1, 4, QStringLiteral("+"), QDate::currentDate());
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->grid->setCurrentRecordRow(0);
    ASSERT_EQ(form->chaveAtual(), 70);
    dialogs.expect(QStringLiteral("Eliminar o produto ?")).click(QStringLiteral("Confirma"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QString::fromUtf8("Produto não pode ser eliminado, está vinculado a compras!"))
        .expect(QString::fromUtf8("vinculado a notas fiscais!"))
        .click(QStringLiteral("Fechar"));
    form->btnEliminaClick();
    EXPECT_EQ(produtos(), 2);

    form->grid->setCurrentRecordRow(1);
    ASSERT_EQ(form->chaveAtual(), 71);
    dialogs.expect(QStringLiteral("Eliminar o produto ?")).click(QStringLiteral("Confirma"));
    form->btnEliminaClick();
    EXPECT_EQ(produtos(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from logprecos where cod_mer = 71")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from logestoque where cod_mer = 71")).toInt(), 2);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from logestoque where cod_mer = 71 and his_log = 'Produto Eliminado' and oper = '+'"))
                  .toInt(),
              1);
}

TEST_F(ProdutoCadastroTest, AProductBeingEditedOnAnotherWorkstationCannotBeOpened)
{
    produto(80, 1);
    criaEstacao2();
    abre();
    // The other workstation opened product 80 for editing and holds its lock.
    ASSERT_TRUE(aplicativo2->blockRecnoMercadoria(80, true));
    dialogs.expect(QStringLiteral("Produto sendo editado por outro usuario.")).click(QStringLiteral("OK"));
    form->btnEditarClick();
    EXPECT_EQ(form->modo(), 1);
    // Once it is done, this workstation edits, and then the other one meets the lock.
    ASSERT_TRUE(aplicativo2->dtmCommit());
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    EXPECT_FALSE(aplicativo2->blockRecnoMercadoria(80, true));
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    EXPECT_TRUE(aplicativo2->blockRecnoMercadoria(80, true));
    ASSERT_TRUE(aplicativo2->dtmCommit());
}

TEST_F(ProdutoCadastroTest, PerCompanyStockAndSerialNumbersAreStoredBesideTheProduct)
{
    produto(90, 0);
    vk::db::MemTable estoque;
    estoque.addField(QStringLiteral("Cod_emp"), vk::db::FieldType::Integer);
    estoque.addField(QStringLiteral("qtd_est"), vk::db::FieldType::Float);
    estoque.CreateDataSet();
    estoque.AppendRecord({1, 5.0});
    estoque.AppendRecord({2, 3.5});
    vk::produto::gravaEstoqueEmpresa(*aplicativo, 90, estoque);
    estoque.First();
    estoque.Edit();
    estoque.FieldByName(QStringLiteral("qtd_est")).setValue(8.0);
    estoque.Post();
    vk::produto::gravaEstoqueEmpresa(*aplicativo, 90, estoque);
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from estoque_empresa where cod_mer = 90")).toInt(), 2);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select qtd_est from estoque_empresa where cod_mer = 90 and cod_emp = 1")).toDouble(), 8.0);

    sql(QStringLiteral("INSERT INTO SERIALNUMBER (COD_MER, CONTROL, SERIALNUMBER, ATIVO) VALUES (90, 4, 'A', 'T')"));
    sql(QStringLiteral("INSERT INTO SERIALNUMBER (COD_MER, CONTROL, SERIALNUMBER, ATIVO) VALUES (90, 5, 'B', 'T')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::db::MemTable serial;
    serial.addField(QStringLiteral("Control"), vk::db::FieldType::Integer);
    serial.addField(QStringLiteral("nroSerial"), vk::db::FieldType::String, 30);
    serial.addField(QStringLiteral("vl_com"), vk::db::FieldType::Float);
    serial.addField(QStringLiteral("vl_ven"), vk::db::FieldType::Float);
    serial.addField(QStringLiteral("dt_com"), vk::db::FieldType::Date);
    serial.addField(QStringLiteral("dt_ven"), vk::db::FieldType::Date);
    serial.addField(QStringLiteral("ativo"), vk::db::FieldType::Boolean);
    serial.CreateDataSet();
    serial.AppendRecord({4, "A2", 10.0, 0.0, QDate(2024, 3, 5), QVariant(), false}); // kept, changed; B removed
    serial.AppendRecord({0, "C", 0.0, 0.0, QVariant(), QVariant(), true});
    serial.AppendRecord({0, "D", 0.0, 0.0, QVariant(), QVariant(), true});
    vk::produto::gravaSerial(*aplicativo, 90, serial);
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::db::Query q(aplicativo->mainDb, &aplicativo->mainTx);
    q.setSql(QStringLiteral("select control, serialnumber, ativo from serialnumber where cod_mer = 90 order by control"));
    QStringList l;
    for (q.Open(); !q.Eof(); q.Next())
        l << q.Fields(0).AsString() + QLatin1Char(' ') + q.Fields(1).AsString() + QLatin1Char(' ') + q.Fields(2).AsString();
    EXPECT_EQ(l, (QStringList{"4 A2 F", "6 C T", "7 D T"}));
}

TEST_F(ProdutoCadastroTest, ClosingDuringAnInsertAsksAndCancelaKeepsTheRow)
{
    abre();
    form->btnIncluirClick();
    edt("NOM_MER")->setText(QStringLiteral("FEIJAO"));
    dialogs.expect(QString::fromUtf8("deseja finalizar ?")).click(QStringLiteral("Cancela"));
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(edt("NOM_MER")->text(), QStringLiteral("FEIJAO"));
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnVoltarClick();
    EXPECT_EQ(form->result(), QDialog::Accepted);
    EXPECT_EQ(produtos(), 0);
}

TEST_F(ProdutoCadastroTest, TheMainTabsRenderOffscreen)
{
    abre();
    form->resize(1100, 700);
    form->btnIncluirClick();
    for (int i = 0; i < 5; ++i) {
        form->pgcMercadorias->setCurrentIndex(i);
        QCoreApplication::processEvents();
        form->grab().save(QCoreApplication::applicationDirPath() + QStringLiteral("/produto_aba_%1.png").arg(i));
    }
    EXPECT_NE(form->campo(QStringLiteral("NOM_MER")), nullptr);
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

TEST_F(ProdutoCadastroTest, OneLabelPerProductOrOnePerVariantIsQueued)
{
    produto(95, 4);
    sql(QStringLiteral("INSERT INTO ETIQUETAREAD (CODIGO, NOME) VALUES (1, 'VELHA')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(vk::produto::filaEtiquetas(*aplicativo, {95, "789", "SABAO", 4, vk::Decimal::parse(QStringLiteral("2.5"))}, false, true), 1);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from etiquetaread")).toInt(), 1);
    EXPECT_DOUBLE_EQ(valor(QStringLiteral("select quantidade from etiquetaread where codigo = 95")).toDouble(), 1.0);
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (ID_GRADE, COD_MER, COD_BAR, NOME_GRA, QTD_GRA) VALUES (1, 95, '78901', 'P AZUL', 3)"));
    sql(QStringLiteral("INSERT INTO GRADES_PRODUTOS_P (ID_GRADE, COD_MER, COD_BAR, NOME_GRA, QTD_GRA) VALUES (2, 95, '78902', 'M AZUL', 1)"));
    EXPECT_EQ(vk::produto::filaEtiquetas(*aplicativo, {95, "789", "SABAO", 4, vk::Decimal::parse(QStringLiteral("2.5"))}, true, true), 2);
    EXPECT_EQ(valor(QStringLiteral("select nome || '|' || barras || '|' || cast(quantidade as integer) from etiquetaread where barras = '78901'"))
                  .toString(),
              QStringLiteral("SABAO - P AZUL|78901|3"));
}

TEST_F(ProdutoCadastroTest, QuickSearchesOpenTheProductOrStartANewOneAndTakeOnlyANumberAsACode)
{
    ajuste(QStringLiteral("edtNCodBar"), QStringLiteral("1"));
    ajuste(QStringLiteral("edtTamCodBar"), QStringLiteral("6"));
    ajuste(QStringLiteral("edtB1"), QStringLiteral("42"));
    produto(50, 2);
    produto(51, 0);
    produto(52, 0);
    // Two products that already share a barcode: the search opens one, never starts a third.
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_BAR = '7890' WHERE COD_RED IN (51, 52)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    // By code: anything but an existing code is "not found" and the list stays.
    for (const char* texto : {"abc", "12x", "999", "-50"}) {
        form->edtPesquisaReduzido->setText(QLatin1String(texto));
        dialogs.expect(QString::fromUtf8("Produto não localizado.")).click(QStringLiteral("Fechar"));
        form->edtPesquisaReduzidoExit();
        EXPECT_EQ(form->modo(), 1) << texto;
    }
    form->edtPesquisaReduzido->setText(QStringLiteral(" 50 "));
    form->edtPesquisaReduzidoExit();
    ASSERT_EQ(form->modo(), 2);
    EXPECT_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("COD_RED")).AsInteger(), 50);
    EXPECT_EQ(form->ultimaPesquisa, QStringLiteral("CODREDUZIDO"));
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();

    form->edtPesquisaBarras->setText(QStringLiteral("7891000"));
    sql(QStringLiteral("UPDATE MERCADORIAS SET COD_BAR = '7891000' WHERE COD_RED = 50"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    form->edtPesquisaBarrasExit();
    ASSERT_EQ(form->modo(), 2);
    EXPECT_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("COD_RED")).AsInteger(), 50);
    EXPECT_EQ(form->ultimaPesquisa, QStringLiteral("CODBARRAS"));
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    // A barcode two products already share is "not found": the new product meets the duplicate
    // check on leaving the barcode and the existing one is opened instead.
    form->edtPesquisaBarras->setText(QStringLiteral("7890"));
    form->edtPesquisaBarrasExit();
    ASSERT_EQ(form->tblMercadorias()->State(), vk::db::DataSetState::Insert);
    dialogs.expect(QString::fromUtf8("Este código já está cadastrado")).click(QStringLiteral("Fechar"));
    form->edtCodBarExit();
    EXPECT_EQ(form->tblMercadorias()->State(), vk::db::DataSetState::Edit);
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("edtB1")), QStringLiteral("43"));

    // An unknown barcode starts a new product with it; the sequence still moves on.
    form->edtPesquisaBarras->setText(QStringLiteral("7891234"));
    form->edtPesquisaBarrasExit();
    ASSERT_EQ(form->tblMercadorias()->State(), vk::db::DataSetState::Insert);
    EXPECT_EQ(edt("COD_BAR")->text(), QStringLiteral("7891234"));
    EXPECT_EQ(form->ultimaPesquisa, QStringLiteral("INCLUIR"));
    EXPECT_EQ(configGeral->Busca_Valor_Referencia(QStringLiteral("edtB1")), QStringLiteral("44"));
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    // Both searches are emptied when the user enters them.
    form->edtPesquisaReduzido->setText(QStringLiteral("77"));
    QFocusEvent entrada(QEvent::FocusIn);
    QCoreApplication::sendEvent(form->edtPesquisaReduzido, &entrada);
    EXPECT_TRUE(form->edtPesquisaReduzido->text().isEmpty());
}

TEST_F(ProdutoCadastroTest, ACommitWhileEditingKeepsTheProductLockedAndASaveWithoutTheLockIsRefused)
{
    produto(80, 1);
    produto(81, 1);
    sql(QStringLiteral("UPDATE MERCADORIAS SET APE_CUP = 'P80', DEP_MER = 3, ICM_PROG = '01', UNI_MER = 'UN', COD_TRI_ICM = 5 "
                       "WHERE COD_RED = 80"));
    criaEstacao2();
    // A stock command queued for another product is applied (and committed) on the log tab.
    sql(QStringLiteral("INSERT INTO LOG_AT_ESTOQUE (COD_MER, TIMER, COMANDOMEMO, STATUS) VALUES (81, 5, 'qtd_est=qtd_est+(1)', 0)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->grid->setCurrentRecordRow(0);
    form->btnEditarClick();
    ASSERT_EQ(form->modo(), 2);
    form->pgcMercadorias->setCurrentWidget(form->tabLog);
    EXPECT_DOUBLE_EQ(valor2(QStringLiteral("select qtd_est from mercadorias where cod_red = 81")).toDouble(), 2.0);
    EXPECT_FALSE(aplicativo2->blockRecnoMercadoria(80, true));

    // A commit from elsewhere, of the module or of an operation, keeps the product locked.
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_FALSE(aplicativo2->blockRecnoMercadoria(80, true));
    {
        Operacao op(Contexto::doPrograma());
        op.aplicativo().INSERTFILE(QStringLiteral("LOG_GERAL"), {"OPERACAO", "TESTE"});
        ASSERT_TRUE(op.commit());
    }
    EXPECT_FALSE(aplicativo2->blockRecnoMercadoria(80, true));
    // A rollback (as a failed commit does) ends the lock: the other workstation takes the
    // product, and the save is refused.
    aplicativo->mainTx.rollbackRetaining();
    ASSERT_TRUE(aplicativo2->blockRecnoMercadoria(80, true));
    preenche(QStringLiteral("PRODUTO 80"));
    dialogs.expect(QStringLiteral("Campos rejeitados:"))
        .expect(QStringLiteral("Produto sendo editado por outro usuario."))
        .click(QStringLiteral("Fechar"));
    EXPECT_FALSE(form->btnSalvaMerClick());
    EXPECT_EQ(form->modo(), 2);
    ASSERT_TRUE(aplicativo2->dtmCommit());
    EXPECT_TRUE(form->btnSalvaMerClick());
    EXPECT_EQ(valor2(QStringLiteral("select nom_mer from mercadorias where cod_red = 80")).toString(), QStringLiteral("PRODUTO 80"));
    // Saved: the edit let go of the lock.
    EXPECT_TRUE(aplicativo2->blockRecnoMercadoria(80, true));
    ASSERT_TRUE(aplicativo2->dtmCommit());
}

TEST_F(ProdutoCadastroTest, EnterOnTheLastFieldOfATabOpensTheNextTabOnItsFirstField)
{
    abre();
    form->activateWindow();
    form->btnIncluirClick();
    preenche(QStringLiteral("ARROZ"));
    // The user walks each tab with Enter, from its first field on.
    struct Caso {
        QWidget* aba;
        QWidget* proxima;
        const char* primeiroDaProxima;
    };
    const Caso casos[] = {{form->tabPrincipal, form->tabTributos, "COD_TRI_ICM"},
                          {form->tabTributos, form->tabEstoque, "QTD_EST"},
                          {form->tabEstoque, form->tabValores, "CUSTO_OPE"},
                          {form->tabValores, form->tabAdicionais, "DATA_CAD"}};
    form->campo(QStringLiteral("COD_BAR"))->setFocus();
    for (const Caso& c : casos) {
        ASSERT_EQ(form->pgcMercadorias->currentWidget(), c.aba);
        if (c.aba == form->tabValores) // leaving the average cost asks about the prices
            dialogs.expect(QStringLiteral("Atualizar valores de venda ?")).click(QStringLiteral("Cancela"));
        for (int i = 0; i < 80 && form->pgcMercadorias->currentWidget() == c.aba; ++i) {
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QCoreApplication::sendEvent(form->focusWidget(), &enter);
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(form->pgcMercadorias->currentWidget(), c.proxima);
        EXPECT_EQ(form->focusWidget(), form->campo(QLatin1String(c.primeiroDaProxima))) << c.primeiroDaProxima;
    }
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
}

TEST_F(ProdutoCadastroTest, TheOutsideLabelProgramGetsItsArgumentsAsAListOrAClearMessageWhenMissing)
{
    produto(95, 4);
    const QString pasta = QCoreApplication::applicationDirPath() + QStringLiteral("/etiqueta_externa");
    QDir(pasta).removeRecursively();
    QDir().mkpath(pasta);
    const QString saida = pasta + QStringLiteral("/argumentos.txt");
    // The fake label program writes down the arguments it got, one a line.
    const QString programa = pasta + QStringLiteral("/etiquetas prog.sh");
    QFile f(programa);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > '%1.tmp'\nmv '%1.tmp' '%1'\n").arg(saida).toUtf8());
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
    ajuste(QStringLiteral("chkPathExeEtiqueta"), QStringLiteral("T"));
    ajuste(QStringLiteral("edtMod_Eti_Gondola"), QStringLiteral("GONDOLA 2; rm -rf x"));
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("edtPathExeEtiqueta"), pasta + QStringLiteral("/falta.exe"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->grid->setCurrentRecordRow(0);
    dialogs.expect(QStringLiteral("Arquivo não localizado: ") + pasta + QStringLiteral("/falta.exe")).click(QStringLiteral("Fechar"));
    form->btnImprimeEtiquetaClick();
    EXPECT_EQ(valor(QStringLiteral("select count(*) from etiquetaread where codigo = 95")).toInt(), 1);

    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("edtPathExeEtiqueta"), programa);
    ASSERT_TRUE(aplicativo->dtmCommit());
    form->btnImprimeEtiquetaClick();
    for (int i = 0; i < 100 && !QFileInfo::exists(saida); ++i)
        QThread::msleep(50);
    QFile lido(saida);
    ASSERT_TRUE(lido.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(lido.readAll()), QStringLiteral("ACESSA_DIRETO\nGONDOLA 2; rm -rf x\n"));
}

TEST_F(ProdutoCadastroTest, APhotoNameLongerThanItsColumnIsRefusedAndAShortOneIsKept)
{
    const QString pasta = uteis->pastaPrograma + QStringLiteral("Fotos/");
    QDir().mkpath(pasta);
    const QString curto = QStringLiteral("arroz.png");
    const QString longo = QStringLiteral("arroz_tipo_1_pacote_de_cinco_quilos.png");
    for (const QString& n : {curto, longo}) {
        QFile f(pasta + n);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const auto escolhe = [this, pasta](const QString& nome) {
        dialogs.expect(QStringLiteral("Fotos do produto")).respond([pasta, nome](QDialog& d) {
            auto& f = dynamic_cast<QFileDialog&>(d);
            f.setDirectory(pasta);
            f.selectFile(nome);
            return int(QDialog::Accepted);
        });
    };
    abre();
    form->btnIncluirClick();
    ASSERT_EQ(form->modo(), 2);
    escolhe(curto);
    form->btnLocalizaFotoClick();
    EXPECT_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("FOTO_PRODUTO")).AsString(), curto);
    escolhe(longo);
    dialogs.expect(QString::fromUtf8("O nome do arquivo da foto deve ter no máximo 30 caracteres.")).click(QStringLiteral("Fechar"));
    form->btnLocalizaFotoClick();
    EXPECT_EQ(form->tblMercadorias()->FieldByName(QStringLiteral("FOTO_PRODUTO")).AsString(), curto);
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    QFile::remove(pasta + curto);
    QFile::remove(pasta + longo);
}

TEST_F(ProdutoCadastroTest, ARefusedSaveThenCancelLeavesNoLogOfTheProduct)
{
    sql(QStringLiteral("CREATE EXCEPTION E_PRODUTO_RECUSADO 'produto recusado'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    sql(QStringLiteral("CREATE TRIGGER MERCADORIAS_RECUSA FOR MERCADORIAS BEFORE INSERT AS BEGIN "
                       "IF (NEW.NOM_MER = 'RECUSADO') THEN EXCEPTION E_PRODUTO_RECUSADO; END"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    form->btnIncluirClick();
    const int codigo = form->tblMercadorias()->FieldByName(QStringLiteral("COD_RED")).AsInteger();
    preenche(QStringLiteral("RECUSADO"));
    edt("QTD_EST")->setText(QStringLiteral("10"));
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).expect(QStringLiteral("produto recusado")).click(QStringLiteral("OK"));
    EXPECT_FALSE(form->btnSalvaMerClick());
    EXPECT_EQ(form->modo(), 2);
    // The log the save wrote before the post went with it, before any cancel.
    EXPECT_EQ(valor(QStringLiteral("select count(*) from logestoque where cod_mer = :c"), {{"c", codigo}}).toInt(), 0);
    dialogs.expect(QString::fromUtf8("deseja finalizar?")).click(QStringLiteral("Confirma"));
    form->btnCancelarClick();
    ASSERT_TRUE(aplicativo->dtmCommit());
    EXPECT_EQ(valor(QStringLiteral("select count(*) from logestoque where cod_mer = :c"), {{"c", codigo}}).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("select count(*) from mercadorias where cod_red = :c"), {{"c", codigo}}).toInt(), 0);
}
