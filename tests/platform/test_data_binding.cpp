// The data-aware edits over a real table: what each kind of column lets be typed, numbers shown
// and read with the user's separators, conversion errors that name the field, and edits no
// longer than their column.
#include <tests/support/DbFixture.h>

#include <platform/db/Database.h>
#include <platform/db/DbError.h>
#include <platform/db/Table.h>
#include <platform/ui/DataBinding.h>
#include <platform/ui/RadioGroup.h>

#include <QAbstractButton>

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using vk::db::DbError;
using vk::db::Table;
using vk::ui::DataBinding;

namespace {

class DataBindingTest : public vk::test::DbFixture {
protected:
    void SetUp() override
    {
        DbFixture::SetUp();
        db = connect(database(vk::schema::DbKind::Aplicativo));
        db->executeImmediate(QStringLiteral("CREATE TABLE P (NOME VARCHAR(40), OBS VARCHAR(200), CODBAR VARCHAR(14), "
                                            "NCM INTEGER, DIAS INTEGER, QTD NUMERIC(18,3), PRECO NUMERIC(15,2))"));
        db->executeImmediate(QStringLiteral("INSERT INTO P (NOME, NCM, DIAS, QTD, PRECO) VALUES ('ARROZ', 1012100, 30, 17.505, 1234.5)"));
        tabela = std::make_unique<Table>(*db, QStringLiteral("P"));
        vinculos.setTabela(tabela.get());
        auto opcoes = [](const char* legenda) {
            DataBinding::Opcoes o;
            o.legenda = QString::fromUtf8(legenda);
            return o;
        };
        DataBinding::Opcoes o = opcoes("Nome");
        vincula("NOME", o);
        vincula("OBS", opcoes("Observação"));
        o = opcoes("Código de barras");
        o.soDigitos = true;
        vincula("CODBAR", o);
        o = opcoes("Código NCM");
        o.digitos = 8;
        vincula("NCM", o);
        o = opcoes("Garantia");
        o.negativos = false;
        vincula("DIAS", o);
        vincula("QTD", opcoes("Quantidade do Estoque"));
        o = opcoes("Valor de venda");
        o.negativos = false;
        vincula("PRECO", o);
        // A length set by hand before the table is known gives way to the column's.
        edt("OBS")->setMaxLength(30);
        tabela->Open();
        vinculos.carrega();
        tabela->Edit();
    }
    void TearDown() override
    {
        if (tabela && tabela->Active() && tabela->State() != vk::db::DataSetState::Browse)
            tabela->Cancel();
        tabela.reset();
        db.reset();
        DbFixture::TearDown();
    }
    void vincula(const char* campo, const DataBinding::Opcoes& o)
    {
        auto e = std::make_unique<QLineEdit>();
        vinculos.vincula(e.get(), QLatin1String(campo), o);
        edits[campo] = std::move(e);
    }
    QLineEdit* edt(const char* campo) { return edits.at(campo).get(); }
    vk::db::Field campo(const char* nome) { return tabela->FieldByName(QLatin1String(nome)); }

    std::unique_ptr<vk::db::Database> db;
    std::unique_ptr<Table> tabela;
    DataBinding vinculos;
    std::map<std::string, std::unique_ptr<QLineEdit>> edits;
};

TEST_F(DataBindingTest, AnEditTakesNoMoreCharactersThanItsColumnHolds)
{
    EXPECT_EQ(edt("NOME")->maxLength(), 40);
    EXPECT_EQ(edt("OBS")->maxLength(), 200);
    EXPECT_EQ(edt("CODBAR")->maxLength(), 14);
    EXPECT_EQ(edt("NCM")->maxLength(), 8);
    // A long group name pasted in keeps what the column holds, and is stored whole.
    edt("OBS")->clear();
    edt("OBS")->insert(QString(250, QLatin1Char('G')));
    EXPECT_EQ(edt("OBS")->text().size(), 200);
    vinculos.grava();
    tabela->Post();
    EXPECT_EQ(campo("OBS").AsString(), QString(200, QLatin1Char('G')));
}

TEST_F(DataBindingTest, NumberEditsTakeOnlyWhatTheirKindAllows)
{
    struct Caso {
        const char* campo;
        const char* digitado;
        const char* fica;
    };
    const Caso casos[] = {
        {"QTD", "abc7318,15", "7318,15"},  // letters refused
        {"QTD", "-12,5x", "-12,5"},        // stock may go below zero
        {"QTD", "1,2,3", "1,23"},          // one decimal comma
        {"PRECO", "-17,50", "17,50"},      // a price has no sign
        {"DIAS", "12,5", "125"},           // whole numbers have no decimals
        {"DIAS", "-3", "3"},
        {"CODBAR", "78 91a000-", "7891000"}, // barcodes: digits only
        {"NCM", "0101.2100999", "01012100"}, // NCM: eight digits
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.campo) + " " + c.digitado);
        QLineEdit* e = edt(c.campo);
        e->clear();
        QTest::keyClicks(e, QString::fromUtf8(c.digitado));
        EXPECT_EQ(e->text(), QString::fromUtf8(c.fica));
    }
}

TEST_F(DataBindingTest, AmountsAreShownAndReadWithTheUsersSeparators)
{
    EXPECT_EQ(edt("PRECO")->text(), QStringLiteral("1.234,50"));
    EXPECT_EQ(edt("QTD")->text(), QStringLiteral("17,505"));
    EXPECT_EQ(edt("DIAS")->text(), QStringLiteral("30"));
    campo("PRECO").setValue(17.5);
    campo("QTD").setValue(-1234567.125);
    vinculos.carrega();
    EXPECT_EQ(edt("PRECO")->text(), QStringLiteral("17,50"));
    EXPECT_EQ(edt("QTD")->text(), QStringLiteral("-1.234.567,125"));

    // Typed back: the user's grouping, a lone point as a decimal point.
    struct Caso {
        const char* texto;
        double valor;
    };
    const Caso casos[] = {{"1.234,50", 1234.5}, {"17,5", 17.5}, {"5.5", 5.5}, {"1.234", 1234}, {"0,01", 0.01}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        edt("PRECO")->setText(QLatin1String(c.texto));
        vinculos.grava();
        EXPECT_DOUBLE_EQ(campo("PRECO").AsFloat(), c.valor);
    }

    // Other settings: their separators.
    vk::ui::NumberFormat ingles;
    ingles.decimal = u'.';
    ingles.thousands = u',';
    vinculos.setFormato(ingles);
    campo("PRECO").setValue(1234.5);
    vinculos.carrega();
    EXPECT_EQ(edt("PRECO")->text(), QStringLiteral("1,234.50"));
}

TEST_F(DataBindingTest, AValueLeftAsShownKeepsItsStoredDecimals)
{
    DataBinding::Opcoes duas;
    duas.decimais = 2;
    QLineEdit venda;
    vinculos.vincula(&venda, QStringLiteral("QTD"), duas);
    vinculos.carrega();
    EXPECT_EQ(venda.text(), QStringLiteral("17,51"));
    vinculos.grava();
    tabela->Post();
    EXPECT_DOUBLE_EQ(campo("QTD").AsFloat(), 17.505);
}

TEST_F(DataBindingTest, AConversionErrorNamesTheFieldOnce)
{
    struct Caso {
        const char* campo;
        const char* texto;
        const char* mensagem;
    };
    const Caso casos[] = {
        {"QTD", "abc7318.15", "Quantidade do Estoque: 'abc7318.15' não é um valor numérico válido"},
        {"QTD", "-", "Quantidade do Estoque: '-' não é um valor numérico válido"},
        {"DIAS", "12,5", "Garantia: '12,5' não é um número inteiro válido"},
        {"DIAS", "99999999999", "Garantia: '99999999999' não é um número inteiro válido"},
        {"NCM", "0101a", "Código NCM: '0101a' não é um valor numérico válido"},
        {"CODBAR", "789X", "Código de barras: '789X' deve conter somente números"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.texto);
        vinculos.carrega();
        edt(c.campo)->setText(QString::fromUtf8(c.texto)); // as code or a paste around the edit would
        const QString esperado = QString::fromUtf8(c.mensagem);
        EXPECT_EQ(vinculos.rejeitados(), QStringList{esperado});
        try {
            vinculos.grava();
            ADD_FAILURE() << "no error";
        } catch (const DbError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), esperado);
        }
    }
    // Back to what is shown: nothing rejected.
    vinculos.carrega();
    EXPECT_TRUE(vinculos.rejeitados().isEmpty());
}

TEST_F(DataBindingTest, AnNcmKeepsItsLeadingZero)
{
    EXPECT_EQ(edt("NCM")->text(), QStringLiteral("01012100"));
    edt("NCM")->setText(QStringLiteral("02011000"));
    vinculos.grava();
    tabela->Post();
    EXPECT_EQ(campo("NCM").AsInteger(), 2011000);
    tabela->Refresh();
    vinculos.carrega();
    EXPECT_EQ(edt("NCM")->text(), QStringLiteral("02011000"));
    // No NCM (0) is shown empty and stays 0 when left empty.
    tabela->Edit();
    edt("NCM")->clear();
    vinculos.grava();
    EXPECT_EQ(campo("NCM").value(), QVariant(0));
    vinculos.carrega();
    EXPECT_TRUE(edt("NCM")->text().isEmpty());
}

} // namespace

// A radio group shows the stored value's choice, stores the chosen item's value in the column's
// own type, and with no choice made (a value no item has) leaves the stored value alone.
TEST_F(DataBindingTest, ARadioGroupStoresItsChoicesValueAndLeavesAnUnknownValueAlone)
{
    vk::ui::RadioGroup dias(QStringLiteral("Prazo"));
    dias.setItens({{QStringLiteral("30 dias"), QStringLiteral("30")}, {QStringLiteral("60 dias"), QStringLiteral("60")}}, 2);
    vk::ui::RadioGroup nome(QStringLiteral("Nome"));
    nome.setItens({{QStringLiteral("Feijão"), QStringLiteral("FEIJAO")}});
    vinculos.vincula(&dias, QStringLiteral("DIAS"), DataBinding::Opcoes{});
    vinculos.vincula(&nome, QStringLiteral("NOME"), DataBinding::Opcoes{});
    vinculos.carrega();
    EXPECT_EQ(dias.currentIndex(), 0);
    EXPECT_EQ(nome.currentIndex(), -1);
    dias.botao(1)->click();
    vinculos.grava();
    EXPECT_EQ(campo("DIAS").AsInteger(), 60);
    EXPECT_EQ(campo("NOME").AsString(), QStringLiteral("ARROZ"));
    nome.setValor(QStringLiteral("feijao"));
    vinculos.grava();
    EXPECT_EQ(campo("NOME").AsString(), QStringLiteral("FEIJAO"));
    campo("DIAS").setValue(45);
    vinculos.carrega();
    EXPECT_EQ(dias.currentIndex(), -1);
}
