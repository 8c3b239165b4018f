// What the cashier types into the counter's boxes, on a new installation's search options: an
// unknown code or a typed name opens the product search positioned on the text, bad codes never
// reach the engine as text, and nothing of a refused entry is sold or stored.
#include "FechamentoFixture.h"

#include <core/frmBusca_Cadastros.h>
#include <platform/ui/DataGrid.h>
#include <schema/AtualizacaoDados.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

using vk::Decimal;

namespace {

class FrenteEntrada : public vk::test::FechamentoFixture {
protected:
    void SetUp() override
    {
        FechamentoFixture::SetUp();
        if (HasFatalFailure()) return;
        // What a new installation's first start writes (the search options among it).
        vk::schema::AtualizacaoDados().semeiaPadroes();
    }
    static TfrmBusca_Cadastros& busca(QDialog& d) { return static_cast<TfrmBusca_Cadastros&>(d); }
    // The products the search window lists, by their name column.
    static QStringList listados(TfrmBusca_Cadastros& j)
    {
        QStringList nomes;
        const vk::ui::DataSetModel& m = j.grid->dataSetModel();
        for (int i = 0; i < m.rowCount(); ++i) nomes << m.value(i, QStringLiteral("Produto")).toString();
        return nomes;
    }
    // No window showed an engine's text.
    void semTextoDoMotor()
    {
        for (const QString& t : dialogs.shown())
            for (const char* motor : {"SQL", "Dynamic", "Token", "Firebird", "Where 1=1"})
                EXPECT_FALSE(t.contains(QLatin1String(motor), Qt::CaseInsensitive)) << t.toStdString();
    }
    static void png(QWidget& w, const char* nome)
    {
        EXPECT_TRUE(w.grab().save(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png")));
    }
    int guardados() { return valor(QStringLiteral("SELECT COUNT(*) FROM CUPOM_FISCAL")).toInt() + valor(QStringLiteral("SELECT COUNT(*) FROM ITENSCUPOM")).toInt(); }
};

// Every code the counter cannot sell opens the product search with the text as its name filter;
// left without a choice, nothing is sold and the code box is empty again for the next item.
TEST_F(FrenteEntrada, AnUnknownCodeOrATypedNameOpensTheProductSearchOnTheText)
{
    sql(QStringLiteral("INSERT INTO MERCADORIAS (COD_RED, COD_BAR, NOM_MER, APE_CUP, VLR_VEN, PRO_ATIVO, UNI_MER, ICM_PROG, QTD_EST, TEM_GRADE) "
                       "VALUES (4, '44', 'SABAO O''BOM', 'SABAO O''BOM', 3, 'T', 'UN', '01', 10, 'F')"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    const struct {
        QString texto;
        QStringList listados;
    } casos[] = {
        {QStringLiteral("7890000000000"), {}},                                    // a barcode nobody has
        {QStringLiteral("12'3;4"), {}},                                           // quotes and semicolons
        {QStringLiteral("'; DELETE FROM MERCADORIAS; --"), {}},
        {QString(300, QLatin1Char('7')), {}},                                     // longer than any column
        {QStringLiteral("2001200015508"), {}},                                    // a scale label, labels not read here
        {QStringLiteral("ARROZ"), {QStringLiteral("ARROZ 5KG")}},                 // a name typed in the code box
        {QStringLiteral("arroz 5"), {QStringLiteral("ARROZ 5KG")}},               // any case, words apart
        {QStringLiteral("KG"), {QStringLiteral("QUEIJO KG"), QStringLiteral("PRESUNTO KG"), QStringLiteral("ARROZ 5KG")}},
        {QStringLiteral("O'BOM"), {QStringLiteral("SABAO O'BOM")}},               // a quote in a name
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.left(40).toStdString());
        QStringList vistos;
        bool filtroMarcado = false;
        dialogs.inspect([&](QDialog& d) {
            TfrmBusca_Cadastros& j = busca(d);
            vistos = listados(j);
            if (c.texto == QStringLiteral("KG")) png(d, "frente_busca_produto");
            for (int i = 0; i < j.listFiltro->count(); ++i)
                if (j.listFiltro->item(i)->text() == QStringLiteral("Nome do produto"))
                    filtroMarcado = j.listFiltro->item(i)->checkState() == Qt::Checked;
        }).click(QStringLiteral("btnCancelar"));
        digita(form->edtMercadorias, c.texto);
        EXPECT_EQ(dialogs.pending(), 0) << "the product search did not open";
        QStringList esperados = c.listados, achados = vistos;
        esperados.sort();
        achados.sort();
        EXPECT_EQ(achados, esperados);
        EXPECT_TRUE(filtroMarcado);
        EXPECT_TRUE(form->edtMercadorias->text().isEmpty());
        EXPECT_TRUE(form->edtMercadorias->hasFocus());
    }
    EXPECT_TRUE(itensImpressos().isEmpty());
    EXPECT_FALSE(form->CupomAberto);
    EXPECT_EQ(form->TotalVenda, Decimal());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MERCADORIAS")).toInt(), 4);
    EXPECT_EQ(guardados(), 0);
    semTextoDoMotor();

    // A reference nobody has: the search on the reference filter, also with a quote in it.
    sql(QStringLiteral("UPDATE MERCADORIAS SET REF_MER = 'AB-1' WHERE COD_RED = 2"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    for (const auto& [texto, listado] : {std::pair{QStringLiteral("AB"), QStringList{QStringLiteral("QUEIJO KG")}},
                                         std::pair{QStringLiteral("X'Y"), QStringList{}}}) {
        SCOPED_TRACE(texto.toStdString());
        QStringList vistos;
        dialogs.inspect([&](QDialog& d) { vistos = listados(busca(d)); }).click(QStringLiteral("btnCancelar"));
        digita(form->edtReferencia, texto);
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_EQ(vistos, listado);
    }
    EXPECT_TRUE(itensImpressos().isEmpty());

    // Chosen in the search, the product is sold as if its code had been read.
    dialogs.inspect([](QDialog& d) { EXPECT_EQ(listados(busca(d)), QStringList{QStringLiteral("SABAO O'BOM")}); }).click(QStringLiteral("btnOk"));
    digita(form->edtMercadorias, QStringLiteral("sabao"));
    ASSERT_EQ(itensImpressos().size(), 1);
    EXPECT_EQ(form->tblItensPacote.FieldByName(QStringLiteral("cod_mer")).AsInteger(), 4);
    EXPECT_EQ(form->TotalVenda, Decimal(3));
    semTextoDoMotor();
}

// A search that cannot run is told in the cashier's words; the engine's text goes to the
// temporary log only, and the sale is as it was.
TEST_F(FrenteEntrada, ASearchThatFailsIsToldWithoutTheEnginesText)
{
    sql(QStringLiteral("UPDATE MENU_GRID_RAPIDO SET SCRIPT_SQL = 'Select x.nada \"Codigo\" from tabela_que_nao_existe x' "
                       "WHERE NOME_DA_OPCAO = 'frmbuscaproduto_pdr'"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    abre();
    dialogs.expect(QStringLiteral("A consulta de produtos não pôde ser aberta.")).click(QStringLiteral("OK"));
    digita(form->edtMercadorias, QStringLiteral("SABAO"));
    EXPECT_EQ(dialogs.pending(), 0);
    semTextoDoMotor();
    EXPECT_TRUE(form->logTemporario().linhas().join('\n').contains(QStringLiteral("erro consulta de produtos")));
    EXPECT_TRUE(itensImpressos().isEmpty());
    EXPECT_TRUE(form->edtMercadorias->text().isEmpty());
}

// F3 at the payment panel: the customer chosen in the search brings its salesperson into both
// boxes (the sale is stored under it), its discount recomputes the amount due, and the
// customer-code exit loads it (document, city).
TEST_F(FrenteEntrada, F3AtThePaymentPanelLoadsTheCustomerItsSalespersonAndItsDiscount)
{
    sql(QStringLiteral("INSERT INTO VENDEDORES (COD_VEN, NOM_VEN, COM_VEN) VALUES (2, 'BRUNO', 5)"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    vk::db::Query(receber->mainDb,
                  QStringLiteral("INSERT INTO CLIENTES (CODIGO, NOME, ATIVO, TIPOCLI, CPF, CIDADE, CEP, COD_VEN, DESCONTO) "
                                 "VALUES (20, 'MARIA', 'A', 'F', '111.444.777-35', 'ITAJAI', '88300-000', 2, 10)"),
                  {})
        .ExecSQL();
    ASSERT_TRUE(receber->dtmReceberCommit());
    vendeDoisItens();
    const auto escolhe20 = [](QDialog& d) {
        TfrmBusca_Cadastros& j = busca(d);
        const int linha = j.grid->dataSetModel().findPrefix(QStringLiteral("Codigo"), QStringLiteral("20"));
        ASSERT_GE(linha, 0);
        j.grid->setCurrentRecordRow(linha);
    };
    // Before the payment panel: the customer and its discount wait for F4, which applies it.
    dialogs.inspect(escolhe20).click(QStringLiteral("btnOk"));
    dialogs.expect(QStringLiteral("Vendedor alterado.")).click(QStringLiteral("OK"));
    tecla(Qt::Key_F3);
    EXPECT_EQ(form->edtCod->text(), QStringLiteral("20"));
    tecla(Qt::Key_F4);
    ASSERT_TRUE(form->PanelFec->isVisible());
    EXPECT_EQ(form->ValorAPagar, Decimal(18));
    EXPECT_EQ(form->edtVlrDes->text(), QStringLiteral("2,00"));
    // Back to the items, the salesperson of the item screen chosen again, the customer gone.
    form->btnRetClick();
    form->mostraValor(form->edtDes, Decimal());
    form->mostraValor(form->edtVlrDes, Decimal());
    form->edtCod->setText(QStringLiteral("0"));
    form->edtVendedor->setCurrentIndex(form->edtVendedor->findData(1));
    tecla(Qt::Key_F4);
    ASSERT_TRUE(form->PanelFec->isVisible());
    ASSERT_EQ(form->edtVend->currentData().toInt(), 1);
    ASSERT_EQ(form->ValorAPagar, Decimal(20));
    // Cancelled, the search leaves the panel as it was.
    dialogs.click(QStringLiteral("btnCancelar"));
    QTest::keyClick(form->edtAc, Qt::Key_F3);
    EXPECT_TRUE(form->edtCod->text().toInt() <= 0);
    EXPECT_EQ(form->edtVend->currentData().toInt(), 1);

    dialogs.inspect(escolhe20).click(QStringLiteral("btnOk"));
    dialogs.expect(QStringLiteral("Vendedor alterado.")).click(QStringLiteral("OK"));
    QTest::keyClick(form->edtAc, Qt::Key_F3);
    EXPECT_EQ(dialogs.pending(), 0);
    EXPECT_EQ(form->edtCod->text(), QStringLiteral("20"));
    EXPECT_EQ(form->edtCliente->text(), QStringLiteral("MARIA"));
    EXPECT_EQ(form->edtCpf->text(), QStringLiteral("111.444.777-35"));
    EXPECT_EQ(form->edtEnd2->text(), QStringLiteral("ITAJAI - 88300-000"));
    EXPECT_EQ(form->edtVendedor->currentData().toInt(), 2);
    EXPECT_EQ(form->edtVend->currentData().toInt(), 2);
    EXPECT_EQ(form->edtDes->text(), QStringLiteral("10,00"));
    EXPECT_EQ(form->edtVlrDes->text(), QStringLiteral("2,00"));
    EXPECT_EQ(form->ValorAPagar, Decimal(18));
    EXPECT_EQ(form->lblsub->text(), QStringLiteral("R$ 18,00"));
    png(*form, "frente_f3_cliente");

    // Paid and stored: under the customer's salesperson, with the discount.
    form->mostraValor(form->edtVlrPago1, Decimal(18));
    form->edtVlrPago1Exit();
    form->btnConfirmarClick();
    EXPECT_EQ(linhas(QStringLiteral("SELECT COD_VEN, COD_CLI, SUB_TOT FROM CUPOM_FISCAL")), QStringList{QStringLiteral("2|20|18")});
    EXPECT_EQ(linhas(QStringLiteral("SELECT DISTINCT COD_VEN FROM ITENSCUPOM")), QStringList{QStringLiteral("2")});
    semTextoDoMotor();
}

// Bad input at the item boxes (quantity, F8, unit price, weighed and coded-price labels): each
// refusal names its field, nothing is sold or stored, and the counter is never stuck: the same
// item sells once the value is put right. A fraction of a unit item and a price under the cost
// have no rule at the counter: they sell.
TEST_F(FrenteEntrada, BadInputAtTheItemBoxesIsRefusedWithItsMessageAndNothingIsStored)
{
    ajuste(QStringLiteral("chkVende_CB_Balanca"), QStringLiteral("SIM"));
    ajuste(QStringLiteral("edtTamCodBarBal"), QStringLiteral("4"));
    abre();
    const QString qtd = QString::fromUtf8(vk::frente::kMsgQuantidadeInvalida);
    const QString unitario = QString::fromUtf8(vk::frente::kMsgUnitarioInvalido);
    // Loads ARROZ 5KG (10,00) without selling it, as Tab does.
    const auto carrega = [this] { digita(form->edtMercadorias, QStringLiteral("7891234567"), Qt::Key_Tab); };
    enum Caixa { Quantidade, F8, Unitario, Codigo };
    const struct {
        Caixa caixa;
        QString texto;
        QString mensagem;
    } casos[] = {
        {Quantidade, QStringLiteral("0"), qtd},
        {Quantidade, QStringLiteral("-2"), qtd},
        {Quantidade, QStringLiteral("0,0001"), qtd},
        {Quantidade, QStringLiteral("abc"), qtd},
        {Quantidade, QString(), qtd},
        {Quantidade, QStringLiteral("1000000"), QStringLiteral("Quantidade não suportada")},
        {F8, QStringLiteral("0"), qtd},
        {F8, QStringLiteral("-3"), qtd},
        {F8, QStringLiteral("1000000"), QString::fromUtf8(vk::frente::kMsgQtdNaoSuportada)},
        {Unitario, QStringLiteral("0"), unitario},
        {Unitario, QStringLiteral("-5"), unitario},
        {Unitario, QStringLiteral("1000000000000"), QStringLiteral("Valor unitário não suportado.")},
        {Codigo, QStringLiteral("2001200000007"), qtd}, // a weighed label of 0,000 kg
        {Codigo, QStringLiteral("123/0"), qtd},         // a coded price of 0,00
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        form->ZeraVendas();
        dialogs.expect(c.mensagem).click(QStringLiteral("OK"));
        switch (c.caixa) {
        case Quantidade:
            carrega();
            digita(form->edtQuantidade, c.texto);
            EXPECT_TRUE(form->edtQuantidade->hasFocus());
            break;
        case F8:
            form->edtMercadorias->setText(c.texto);
            tecla(Qt::Key_F8);
            {
                const Decimal q = form->tblItensPacote.FieldByName(QStringLiteral("qtd_ven")).AsDecimal();
                EXPECT_TRUE(q == Decimal() || q == Decimal(1)) << q.toString().toStdString(); // not the refused value
            }
            break;
        case Unitario:
            carrega();
            digita(form->edtUnitario, c.texto);
            EXPECT_TRUE(form->edtUnitario->hasFocus());
            break;
        case Codigo:
            digita(form->edtMercadorias, c.texto);
            EXPECT_TRUE(form->edtQuantidade->hasFocus());
            break;
        }
        EXPECT_EQ(dialogs.pending(), 0);
        EXPECT_TRUE(itensImpressos().isEmpty());
        EXPECT_FALSE(form->CupomAberto);
        EXPECT_EQ(form->TotalVenda, Decimal());
    }
    EXPECT_EQ(guardados(), 0);

    // Not stuck: the label's item sells once its quantity is put right.
    dialogs.expect(qtd).click(QStringLiteral("OK"));
    digita(form->edtMercadorias, QStringLiteral("123/0"));
    digita(form->edtQuantidade, QStringLiteral("2"));
    QTest::keyClick(form->edtUnitario, Qt::Key_Return);
    ASSERT_EQ(itensImpressos().size(), 1);
    EXPECT_EQ(form->TotalVenda, Decimal(20));

    // F8's quantity shows in its box at once, and the next item takes it.
    form->edtMercadorias->setText(QStringLiteral("1,234"));
    tecla(Qt::Key_F8);
    EXPECT_EQ(form->edtQuantidade->text(), QStringLiteral("1,234"));
    png(*form, "frente_f8_quantidade");
    // A fraction of a unit item, at a price under its cost: no rule of the counter refuses them.
    sql(QStringLiteral("UPDATE MERCADORIAS SET VLR_CUS = 12, VLR_COM = 12 WHERE COD_RED = 1"));
    ASSERT_TRUE(aplicativo->dtmCommit());
    digita(form->edtMercadorias, QStringLiteral("7891234567"));
    ASSERT_EQ(itensImpressos().size(), 2);
    EXPECT_EQ(form->SomaQuantidades, Decimal::parse(QStringLiteral("3.234")));
    EXPECT_EQ(dialogs.pending(), 0);
    semTextoDoMotor();
}

} // namespace
