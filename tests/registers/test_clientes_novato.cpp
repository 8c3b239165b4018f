// The customer register as a newcomer meets it: the group list read again when the group
// register was opened from the window's quick menu (the customer being typed stays), and a
// company's CNPJ box shown in its own place, kept as the CNPJ and checked.
#include "registers/people/frmClientesBD_v2.h"

#include "tests/registers/ClientesFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/EntradasRuins.h"

#include <core/ger_uteis.h>
#include <platform/ui/RadioGroup.h>
#include <platform/ui/TextGuard.h>

#include <QApplication>
#include <QClipboard>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

using namespace vk::test;

namespace {

class ClientesNovato : public ClientesFixture<TFrmClientesBD_v2> {
protected:
    TFrmClientesBD_v2& abreClientes()
    {
        form = std::make_unique<TFrmClientesBD_v2>(contexto(), *receber, *aplicativo, *clientes->tblClientesIB);
        form->resize(1366, 740);
        form->show();
        QCoreApplication::processEvents();
        return *form;
    }
    ScriptedDialogs dialogs;
};

TEST_F(ClientesNovato, TheGroupListIsReadAgainOnReturnFromTheGroupRegister)
{
    abreClientes();
    form->btnIncluirClick();
    form->edtNomeF->setText(QStringLiteral("JOSE NOVO"));
    ASSERT_EQ(form->edtCategoriaF->count(), 1);
    // The quick menu opens the group register, where the user adds a group.
    auto* menu = form->findChild<QTreeWidget*>(QStringLiteral("treeAcessoRapido"));
    ASSERT_NE(menu, nullptr);
    ASSERT_GT(menu->topLevelItemCount(), 0);
    int aberto = 0;
    uteis->chamaMenuPrincipal = [&](int id, const QString&) {
        aberto = id;
        rec(QStringLiteral("INSERT INTO CATCLIENTES (CONTROL, CATEGORIA) VALUES (2, 'ATACADO')"));
        ASSERT_TRUE(receber->dtmReceberCommit());
    };
    menu->topLevelItem(0)->setSelected(true);
    uteis->menuRapidoClick(menu);
    uteis->chamaMenuPrincipal = nullptr;
    EXPECT_GT(aberto, 0);
    EXPECT_EQ(form->edtCategoriaF->count(), 2);
    EXPECT_GE(form->edtCategoriaF->findText(QStringLiteral("ATACADO")), 0);
    // What was being typed stays.
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(form->edtNomeF->text(), QStringLiteral("JOSE NOVO"));
}

TEST_F(ClientesNovato, ACompanysCnpjHasItsOwnBoxAndIsKeptCheckedAsTheCnpj)
{
    abreClientes();
    form->btnIncluirClick();
    form->edtTipoCli->setValor(QStringLiteral("J"));
    form->edtTipoCliClick();
    ASSERT_TRUE(form->edtCNPJ->isVisible());
    ASSERT_TRUE(form->edtIe->isVisible());
    // The CNPJ box lies clear of the IE box below it.
    EXPECT_FALSE(form->edtCNPJ->geometry().intersects(form->edtIe->geometry()))
        << form->edtCNPJ->y() << " " << form->edtIe->y();
    EXPECT_LT(form->edtCNPJ->geometry().bottom(), form->edtIe->geometry().top());
    // Its picture at 1366x768, looked at.
    const QString pasta = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("janelas_1366x768"));
    QDir().mkpath(pasta);
    EXPECT_TRUE(form->grab().save(QDir(pasta).filePath(QStringLiteral("clientes_juridico.png"))));
    // A wrong CNPJ is refused by the CNPJ check; a right one is kept masked as the CNPJ.
    const struct {
        const char* digitado;
        bool valido;
    } casos[] = {{"11222333000182", false}, {"11111111111111", false}, {"11222333000181", true}};
    for (const auto& c : casos) {
        SCOPED_TRACE(c.digitado);
        if (!c.valido) dialogs.expect(QStringLiteral("CNPJ")).accept();
        form->edtCNPJ->setText(QLatin1String(c.digitado));
        EXPECT_EQ(form->edtCPFExit(), c.valido);
        EXPECT_EQ(dialogs.pending(), 0);
    }
    EXPECT_EQ(form->edtCNPJ->text(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_EQ(clientes->tblClientesIB->FieldByName(QStringLiteral("CNPJ")).AsString(), QStringLiteral("11.222.333/0001-81"));
    EXPECT_TRUE(clientes->tblClientesIB->FieldByName(QStringLiteral("IE")).AsString().trimmed().isEmpty());
}


// Every box of the customer window with the table of bad input (emoji, letters outside the
// databases' set, 10,000 characters, quotes, 70,000 bytes): none stays, each is said in
// Portuguese; a 10,000-character address pasted is refused whole and said, and the box keeps
// the address it had.
TEST_F(ClientesNovato, BadInputInEveryBoxIsRefusedAndSaid)
{
    abreClientes();
    form->btnIncluirClick();
    const vk::test::ResultadoCaixas r = vk::test::colaEmTodas(*form);
    EXPECT_GE(r.caixas, 8);
    EXPECT_TRUE(r.falhas.isEmpty()) << r.falhas.join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(r.mensagens.isEmpty()); // each refusal is said
    form->edtNomeF->setText(QStringLiteral("JOSE DA ESQUINA"));
    QLineEdit* endereco = nullptr;
    for (QLineEdit* e : form->findChildren<QLineEdit*>())
        if (vk::ui::fieldNameOf(e) == QString::fromUtf8("Endereço")) endereco = e;
    ASSERT_NE(endereco, nullptr);
    endereco->setText(QStringLiteral("RUA DAS FLORES"));
    QApplication::clipboard()->setText(QString(10000, QLatin1Char('R')));
    endereco->setFocus();
    dialogs.expect(QString::fromUtf8("O campo \"Endereço\" aceita até")).accept();
    QTest::keySequence(endereco, QKeySequence::Paste);
    EXPECT_EQ(endereco->text(), QStringLiteral("RUA DAS FLORES"));
    EXPECT_GT(endereco->maxLength(), 0);
    EXPECT_LT(endereco->maxLength(), 10000);
    EXPECT_EQ(dialogs.pending(), 0);
}

} // namespace
