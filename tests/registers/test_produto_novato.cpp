// The product register as a newcomer meets it: the department list read again when the
// department register was opened from the window's quick menu, the product being typed kept.
#include "registers/products/frmMercadorias_V2.h"

#include "tests/registers/ProdutoFixture.h"

#include <core/ger_uteis.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTreeWidget>

namespace {

class ProdutoNovato : public vk::test::ProdutoFixture {};

TEST_F(ProdutoNovato, TheDepartmentListIsReadAgainOnReturnFromTheDepartmentRegister)
{
    abre();
    QCoreApplication::processEvents();
    form->btnIncluirClick();
    ASSERT_EQ(form->modo(), 2);
    auto* nome = qobject_cast<QLineEdit*>(form->campo(QStringLiteral("NOM_MER")));
    auto* departamento = qobject_cast<QComboBox*>(form->campo(QStringLiteral("DEP_MER")));
    ASSERT_NE(nome, nullptr);
    ASSERT_NE(departamento, nullptr);
    nome->setText(QStringLiteral("ARROZ 5KG"));
    departamento->setCurrentIndex(departamento->findText(QStringLiteral("MERCEARIA")));
    const int antes = departamento->count();
    ASSERT_GE(departamento->currentIndex(), 0);
    // The quick menu opens the department register, where the user adds a department.
    auto* menu = form->findChild<QTreeWidget*>(QStringLiteral("treeAcessoRapido"));
    ASSERT_NE(menu, nullptr);
    const auto itens = menu->findItems(QStringLiteral("Departamentos"), Qt::MatchContains | Qt::MatchRecursive);
    ASSERT_FALSE(itens.isEmpty());
    int aberto = 0;
    uteis->chamaMenuPrincipal = [&](int id, const QString&) {
        aberto = id;
        sql(QStringLiteral("INSERT INTO DEPARTAMENTOS (COD_DEP, NOM_DEP) VALUES (4, 'BEBIDAS')"));
        ASSERT_TRUE(aplicativo->dtmCommit());
    };
    itens.first()->setSelected(true);
    menu->setCurrentItem(itens.first());
    uteis->menuRapidoClick(menu);
    uteis->chamaMenuPrincipal = nullptr;
    EXPECT_GT(aberto, 0);
    EXPECT_EQ(departamento->count(), antes + 1);
    EXPECT_GE(departamento->findText(QStringLiteral("BEBIDAS")), 0);
    // What was being typed and chosen stays.
    EXPECT_EQ(form->modo(), 2);
    EXPECT_EQ(nome->text(), QStringLiteral("ARROZ 5KG"));
    EXPECT_EQ(departamento->currentText(), QStringLiteral("MERCEARIA"));
}

} // namespace
