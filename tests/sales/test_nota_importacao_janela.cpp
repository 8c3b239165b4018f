// The import form on real databases: only import and export natures, an item typed on its line
// (bad quantities and prices refused), the closing step's totals, the declaration page with
// its boxes' limits, the checks shown and the form kept (an import to a Brazilian customer
// refused), a failed store keeping the form and its items, and the stored invoice.
#include "NotaFixture.h"

#include <data/ConfigGeral.h>
#include <platform/db/DbError.h>
#include <sales/invoices/frmVendasDigBD_Exp_Imp.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>

namespace {

class NotaImportacaoJanela : public vk::test::NotaFixture {
protected:
    void SetUp() override
    {
        NotaFixture::SetUp();
        if (HasFatalFailure()) return;
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (10, 'IMPORTACAO', '3102', 'T')"));
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (11, 'EXPORTACAO', '7101', 'T')"));
        sql(QStringLiteral("INSERT INTO NATUREZA (COD_NAT, NOM_NAT, CFOP, NAT_ATIVA) VALUES (12, 'VENDA', '5102', 'T')"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (3, 'FABRICA DO JAPAO')"));
        sql(QStringLiteral("INSERT INTO FORNECEDORES (CODIGO, NOME) VALUES (4, 'EXPORTADORA LTDA')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
        // The foreign supplier of the import; customer 8 is a Brazilian one.
        rec(QStringLiteral("UPDATE CLIENTES SET COD_PAIS = 1600, NOME_PAIS = 'CHINA', UF = 'EX' WHERE CODIGO = 7"));
        rec(QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, UF, TIPOCLI, CNPJ, COD_PAIS) "
                           "VALUES (8, 'DISTRIBUIDORA NACIONAL', 'A', 'RS', 'J', '11.444.777/0001-61', 1058)"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    }
    static void digita(QLineEdit* e, const QString& t)
    {
        e->clear();
        QTest::keyClicks(e, t);
        emit e->editingFinished();
    }
    // Product 1 on the item line: 3 x 100, addition 1/1, CST 000, II 10 %, ICMS 18 %.
    void item(TfrmVendasDigBD_Exp_Imp& f)
    {
        f.carregaProduto(1);
        digita(f.edtQuantidade, QStringLiteral("3"));
        digita(f.edtUnitario, QStringLiteral("100"));
        digita(f.edtCst, QStringLiteral("000"));
        digita(f.edtAdicao, QStringLiteral("1"));
        digita(f.edtSequencia, QStringLiteral("1"));
        digita(f.edtPIcms, QStringLiteral("18"));
        digita(f.edtPBase, QStringLiteral("100"));
        digita(f.edtPII, QStringLiteral("10"));
        digita(f.edtPIpi, QStringLiteral("0"));
    }
};

TEST_F(NotaImportacaoJanela, AnImportTypedClosedCheckedAndStored)
{
    configGeral->Grava_Valor_ReferenciaMemo(QStringLiteral("edtNota_I_E_Tot_Nota"), QStringLiteral("<Valor_padrao>"));
    TfrmVendasDigBD_Exp_Imp f(contexto());
    f.simples = false; // a company of the normal regime
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Notas de venda"));
    ASSERT_EQ(f.cmbNatureza->count(), 2) << "imports and exports only";
    EXPECT_FALSE(f.pnlEntrada->isEnabled());
    f.btnIncluirClick();
    EXPECT_TRUE(f.pnlEntrada->isEnabled());
    f.cmbNatureza->setCurrentIndex(f.cmbNatureza->findText(QStringLiteral("IMPORTACAO")));
    f.naturezaEscolhida();
    EXPECT_EQ(f.lblCfop->text(), QStringLiteral("3102"));
    f.cmbCliente->setCurrentIndex(f.cmbCliente->findData(7));

    // Bad input on the item line: the line is cancelled, nothing added.
    const struct {
        const char* quantidade;
        const char* unitario;
    } ruins[] = {{"abc", "100"}, {"-1", "100"}, {"0", "100"}, {"", "100"}, {"3", "-5"}, {"3", "x"}, {"3", "0"}};
    for (const auto& r : ruins) {
        item(f);
        digita(f.edtQuantidade, QLatin1String(r.quantidade));
        digita(f.edtUnitario, QLatin1String(r.unitario));
        EXPECT_FALSE(f.confirmaItem()) << r.quantidade << " " << r.unitario;
        EXPECT_EQ(f.gridItens->rowCount(), 0);
    }
    dialogs.expect(QString::fromUtf8("Mercadoria não localizada.")).accept();
    EXPECT_FALSE(f.carregaProduto(999));
    // By its code on the line, Enter loads it.
    digita(f.edtCodigo, QStringLiteral("1"));
    QTest::keyClick(f.edtCodigo, Qt::Key_Return);
    EXPECT_EQ(f.lblProduto->text(), QStringLiteral("Produto 1"));
    item(f);
    EXPECT_EQ(f.edtSubtotal->text(), QStringLiteral("300,00"));
    QTest::keyClick(f.edtPIpi, Qt::Key_Return);
    ASSERT_EQ(f.gridItens->rowCount(), 1);
    EXPECT_EQ(f.gridItens->item(0, 7)->text(), QStringLiteral("300,00"));
    EXPECT_EQ(f.gridItens->item(0, 3)->text(), QStringLiteral("3102"));
    // The next item proposes the last item's II; the product already on the invoice is told.
    dialogs.expect(QString::fromUtf8("Produto já lançado na nota")).accept();
    f.carregaProduto(1);
    EXPECT_EQ(f.edtPII->text(), QStringLiteral("10,00"));
    f.btnCancelarItem->click();

    // Closing: II 10 % of 300 = 30; ICMS base (300 + 30) / 0.82 = 402.439.. -> 402.44, ICMS
    // 72.4392 -> 72.44; total by "<Valor_padrao>": 300 + 72.44 + 30 = 402.44.
    f.btnFechaClick();
    ASSERT_TRUE(f.paginas->isVisible());
    EXPECT_EQ(f.btnTotais->text(), QStringLiteral("<< Retornar"));
    EXPECT_TRUE(f.lblTotais->text().contains(QStringLiteral("Valor do ICMS: 72,44"))) << f.lblTotais->text().toStdString();
    EXPECT_EQ(f.lblTotal->text(), QStringLiteral("Valor total da nota: 402,44"));
    EXPECT_FALSE(f.pnlDi->isHidden());
    EXPECT_TRUE(f.pnlEntrega->isHidden());
    // The declaration's boxes keep to their columns.
    QTest::keyClicks(f.edtNroDi, QStringLiteral("261234567890"));
    EXPECT_EQ(f.edtNroDi->text(), QStringLiteral("2612345678"));
    QTest::keyClicks(f.edtUfDesemb, QStringLiteral("SPX"));
    EXPECT_EQ(f.edtUfDesemb->text(), QStringLiteral("SP"));
    QTest::keyClicks(f.edtLocalDesemb, QString(70, QLatin1Char('P')));
    EXPECT_EQ(f.edtLocalDesemb->text().size(), 60);
    // Incomplete declaration: told, the form stays.
    dialogs.expect(QString::fromUtf8("Dados de DI e ADI estão incompletos.")).accept();
    EXPECT_FALSE(f.btnConfirma1Click());
    EXPECT_TRUE(f.isVisible());
    f.cmbFabricante->setCurrentIndex(f.cmbFabricante->findData(3));
    f.cmbExportador->setCurrentIndex(f.cmbExportador->findData(4));
    f.cmbVia->setCurrentIndex(0);
    f.cmbIntermediacao->setCurrentIndex(1);

    // A store failing at its first write keeps the form and the items.
    vk::db::setStatementHook([](const QString&, const QString& s, const QVariantMap&) {
        if (s.contains(QLatin1String("NOTA_FISCAL"), Qt::CaseInsensitive) && s.trimmed().startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive))
            throw vk::db::DbError(QStringLiteral("falha de teste"));
    });
    dialogs.expect(QString::fromUtf8(kMsgTransacaoNaoEfetuada)).accept();
    EXPECT_FALSE(f.btnConfirma1Click());
    vk::db::setStatementHook({});
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.nota().itens.size(), 1);
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);

    // An import to a Brazilian customer would go out with its CNPJ where the foreign document
    // is required: refused here, nothing stored.
    f.cmbCliente->setCurrentIndex(f.cmbCliente->findData(8));
    dialogs.expect(QString::fromUtf8("Operação com o exterior (CFOP 3102): escolha um cliente do exterior.")).accept();
    EXPECT_FALSE(f.btnConfirma1Click());
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    f.cmbCliente->setCurrentIndex(f.cmbCliente->findData(7));

    // A register name (54) longer than the invoice's column (50) is asked first: No keeps the
    // form and stores nothing, Yes stores the name told.
    const QString nome = QStringLiteral("SHANGHAI INDUSTRIAL MACHINERY IMPORT AND EXPORT CO LTD"); // 54
    rec(QStringLiteral("UPDATE CLIENTES SET NOME = :n WHERE CODIGO = 7"), {{QStringLiteral("n"), nome}});
    ASSERT_TRUE(receber->dtmReceberCommit());
    const QString aviso = QString::fromUtf8("O nome do cliente \"%1\" tem 54 caracteres e a nota guarda até 50: será gravado como \"%2\".").arg(nome, nome.left(50));
    dialogs.expect(aviso).reject();
    EXPECT_FALSE(f.btnConfirma1Click());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(conta(QStringLiteral("NOTA_FISCAL")), 0);
    dialogs.expect(aviso).accept();
    ASSERT_TRUE(f.btnConfirma1Click());
    EXPECT_EQ(valor(QStringLiteral("SELECT NOM_CLI FROM OBSCORPONOTA")).toString(), nome.left(50));
    EXPECT_GT(f.NroVenGravado, 0);
    EXPECT_EQ(f.result(), QDialog::Accepted);
    EXPECT_EQ(linhas(QStringLiteral("SELECT NRO_VEN, TIPO_NOTA, NOTA_IMP_EXP, NOME_RESP, CAST(VLR_TOTAL AS VARCHAR(20)), COD_EXPORT FROM NOTA_FISCAL"))
                  .join(QLatin1Char('\n'))
                  .toStdString(),
              QStringLiteral("%1|E|IE|01^2|402.44|4").arg(f.NroVenGravado).toStdString());
    EXPECT_EQ(estoque(1), QStringLiteral("103.000"));
}

TEST_F(NotaImportacaoJanela, AnExportShowsTheDeliveryPageAndTheCheckRefuses)
{
    TfrmVendasDigBD_Exp_Imp f(contexto());
    f.simples = false; // a company of the normal regime
    f.show();
    f.btnIncluirClick();
    f.cmbNatureza->setCurrentIndex(f.cmbNatureza->findText(QStringLiteral("EXPORTACAO")));
    f.naturezaEscolhida();
    dialogs.expect(QStringLiteral("Nenhum item foi digitado.")).accept();
    f.btnFechaClick();
    EXPECT_FALSE(f.paginas->isVisible());
    item(f);
    digita(f.edtAdicao, QStringLiteral("0"));
    ASSERT_TRUE(f.confirmaItem());
    dialogs.expect(QString::fromUtf8("Item Produto 1 sem número de adição / sequencia.")).accept();
    f.btnFechaClick();
    EXPECT_FALSE(f.paginas->isVisible()) << "the check refused";
    // Enter moves to the next box.
    f.activateWindow();
    f.edtHora->setFocus();
    QTest::keyClick(f.edtHora, Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), f.edtHora);
    f.btnCancelarNotaClick();
    EXPECT_EQ(f.result(), QDialog::Rejected);
}

} // namespace
