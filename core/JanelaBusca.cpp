#include "JanelaBusca.h"

#include "ger_uteis.h"

#include "platform/ui/Align.h"

#include <QFrame>
#include <QLabel>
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
    // The window's own title says what it searches, not the program's name.
    setWindowTitle(titulo);
    ger_uteis->Criar_Tol_Bar_titulo(pnlPrincipal, pnlTolBarTitulo, tolBar, titulo);
    vk::ui::setAlign(pnlTolBarTitulo, vk::ui::Align::Top);
    vk::ui::setAlign(tolBar, vk::ui::Align::Top);
}

void TJanelaBusca::vesteMenuRapido(const QString& chave)
{
    // Each panel's title band with its picture and caption, as every side panel has them: left
    // without, the band showed the frame's black.
    QLabel* imagens[3];
    QLabel* rotulos[3];
    const char* nomes[3] = {"Acesso", "Suporte", "Filtro"};
    QFrame* paineis[3] = {pnlAcesso, pnlSuporte, pnlFiltro};
    const auto rotulo = [](QFrame* painel, const QByteArray& nome) {
        auto* l = painel->findChild<QLabel*>(QLatin1String(nome), Qt::FindDirectChildrenOnly);
        return l ? l : cria<QLabel>(painel, nome.constData());
    };
    for (int i = 0; i < 3; ++i) {
        imagens[i] = rotulo(paineis[i], QByteArray("img") + nomes[i]);
        rotulos[i] = rotulo(paineis[i], QByteArray("lbl") + nomes[i]);
    }
    ger_uteis->ConfiguraMenuRapido(this, chave, pnlBase, pnlFiltro, pnlAcesso, pnlSuporte, imagens[0], imagens[1], imagens[2],
                                   menuRapido, menuSuporte, rotulos[0], rotulos[1], rotulos[2], listFiltro);
    // Made while the window shows: shown by hand.
    for (int i = 0; i < 3; ++i) {
        imagens[i]->show();
        rotulos[i]->show();
        rotulos[i]->raise();
    }
}
