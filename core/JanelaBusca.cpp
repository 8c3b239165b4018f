#include "JanelaBusca.h"

#include "ger_uteis.h"

#include "platform/ui/Align.h"

#include <QFrame>
#include <QListWidget>
#include <QTreeWidget>

TJanelaBusca::TJanelaBusca(QWidget* parent, bool comFiltros) : QDialog(parent)
{
    pnlBase = cria<QFrame>(this, "pnlBase");
    pnlAcesso = cria<QFrame>(pnlBase, "pnlAcesso");
    pnlSuporte = cria<QFrame>(pnlBase, "pnlSuporte");
    pnlFiltro = cria<QFrame>(pnlBase, "pnlFiltro");
    menuRapido = cria<QTreeWidget>(pnlAcesso, "menuRapido");
    menuSuporte = cria<QTreeWidget>(pnlSuporte, "menuSuporte");
    if (comFiltros)
        listFiltro = cria<QListWidget>(pnlFiltro, "listFiltro");
    pnlPrincipal = cria<QFrame>(this, "pnlPrincipal");
    pnlTolBarTitulo = cria<QFrame>(pnlPrincipal, "pnlTolBarTitulo");
    tolBar = cria<QFrame>(pnlPrincipal, "tolBar");
}

void TJanelaBusca::vesteTitulo(const QString& titulo)
{
    ger_uteis->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, titulo);
    vk::ui::setAlign(pnlTolBarTitulo, vk::ui::Align::Top);
    vk::ui::setAlign(tolBar, vk::ui::Align::Top);
}

void TJanelaBusca::vesteMenuRapido(const QString& chave)
{
    ger_uteis->ConfiguraMenuRapido(this, chave, pnlBase, pnlFiltro, pnlAcesso, pnlSuporte, nullptr, nullptr, nullptr,
                                   menuRapido, menuSuporte, nullptr, nullptr, nullptr, listFiltro);
}
