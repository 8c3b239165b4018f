/*
 * Edits and checks which main menu items a user level may use. The constructor builds a tree from
 * itensMenu whose leaves carry the item names; changing the level ticks the leaves from the stored
 * rights, and saving hands the ticked names back to DireitosMenu. The administrators' level is
 * shown fully ticked and cannot be edited. The static check works without the window, from the
 * rights loaded for the logged-in user or, for another system, from the database.
 */
#include "frmNivelMenu.h"

#include "DireitosMenu.h"
#include "MenuPrincipal.h"
#include "Usuarios.h"

#include <core/ger_uteis.h>
#include <data/dtmGerencia.h>
#include <platform/ui/ModalDoor.h>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTreeView>

TfrmNivelMenu* frmNivelMenu = nullptr;

namespace {
// Role under which a leaf keeps its item name, the key of the rights; the visible text is only the
// title.
constexpr int kRoleNome = Qt::UserRole + 1;

// Walks depth first and calls fn only for items without children, so callers see the menu items
// and not the menus that group them.
void percorre(QStandardItem* pai, const std::function<void(QStandardItem*)>& fn)
{
    for (int i = 0; i < pai->rowCount(); ++i) {
        QStandardItem* c = pai->child(i);
        if (c->hasChildren()) percorre(c, fn);
        else fn(c);
    }
}
} // namespace

TfrmNivelMenu::TfrmNivelMenu(TdtmGerencia& gerencia, QWidget* parent) : QDialog(parent), m_ger(gerencia)
{
    setObjectName(QStringLiteral("frmNivelMenu"));
    setWindowTitle(QStringLiteral("Níveis de acesso"));
    spnNivel = new QSpinBox(this);
    spnNivel->setObjectName(QStringLiteral("spnNivel"));
    spnNivel->setRange(1, 99);
    trvMenu = new QTreeView(this);
    trvMenu->setObjectName(QStringLiteral("trvMenu"));
    trvMenu->header()->hide();
    btnSalvar = new QPushButton(QStringLiteral("Salvar"), this);
    btnSalvar->setObjectName(QStringLiteral("btnSalvar"));
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));

    // The tree of the main menu; items open to every level are not listed.
    m_modelo = new QStandardItemModel(this);
    // Menus already created, keyed by their whole path, so equal titles under different parents
    // stay separate nodes.
    QHash<QString, QStandardItem*> menus;
    for (const ItemMenu& item : itensMenu()) {
        if (item.semDireito) continue;
        QStandardItem* pai = m_modelo->invisibleRootItem();
        QString caminho;
        for (const QString& parte : item.caminho.split(QLatin1Char('|'))) {
            caminho += QLatin1Char('|') + parte;
            // A path not seen yet gives a null pointer, and the reference stores the new node in
            // the hash. For "A|B" the keys are "|A" and "|A|B"; a later item under "A|C" reuses
            // the node of "|A" and adds only "C".
            QStandardItem*& m = menus[caminho];
            if (!m) {
                m = new QStandardItem(parte);
                m->setEditable(false);
                pai->appendRow(m);
            }
            pai = m;
        }
        auto* folha = new QStandardItem(item.titulo);
        folha->setEditable(false);
        folha->setCheckable(true);
        folha->setData(item.nome, kRoleNome);
        pai->appendRow(folha);
    }
    trvMenu->setModel(m_modelo);
    trvMenu->expandAll();

    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Nível"), this));
    topo->addWidget(spnNivel);
    topo->addStretch();
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnSalvar);
    botoes->addWidget(btnFechar);
    auto* l = new QVBoxLayout(this);
    l->addLayout(topo);
    l->addWidget(trvMenu);
    l->addLayout(botoes);
    resize(520, 600);

    // Connected once the tree is complete, because the setValue below already runs the handler,
    // which walks the leaves.
    connect(spnNivel, &QSpinBox::valueChanged, this, &TfrmNivelMenu::spnNivelChange);
    connect(btnSalvar, &QPushButton::clicked, this, &TfrmNivelMenu::btnSalvarClick);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    spnNivel->setValue(2);
    spnNivelChange();
}

// Sets every leaf from the stored rights of the chosen level, so ticks not yet saved are lost when
// the level changes.
void TfrmNivelMenu::spnNivelChange()
{
    const int nivel = spnNivel->value();
    const QStringList itens = DireitosMenu::itensDoNivel(m_ger, nivel, kSistemaRetaguarda);
    const bool admin = nivel == kNivelAdministrador;
    percorre(m_modelo->invisibleRootItem(), [&](QStandardItem* i) {
        const bool tem = admin || itens.contains(i->data(kRoleNome).toString(), Qt::CaseInsensitive);
        i->setCheckState(tem ? Qt::Checked : Qt::Unchecked);
    });
    // The administrators' level always has every right.
    trvMenu->setEnabled(!admin);
    btnSalvar->setEnabled(!admin);
}

// Returns the item names, not the titles, in tree order.
QStringList TfrmNivelMenu::itensMarcados() const
{
    QStringList out;
    percorre(m_modelo->invisibleRootItem(), [&](QStandardItem* i) {
        if (i->checkState() == Qt::Checked) out << i->data(kRoleNome).toString();
    });
    return out;
}

// Changes only the tick; nothing is stored until btnSalvarClick. A name not in the tree has no
// effect.
void TfrmNivelMenu::marcaItem(const QString& nome, bool marcado)
{
    percorre(m_modelo->invisibleRootItem(), [&](QStandardItem* i) {
        if (i->data(kRoleNome).toString().compare(nome, Qt::CaseInsensitive) == 0)
            i->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    });
}

void TfrmNivelMenu::btnSalvarClick()
{
    // The button is disabled for this level, but the method is public and can be called directly.
    if (spnNivel->value() == kNivelAdministrador) return;
    const vk::Gravacao g = DireitosMenu::gravaItensDoNivel(m_ger, spnNivel->value(), kSistemaRetaguarda, itensMarcados());
    // On failure the ticks stay as they are and the rights in use are not loaded again.
    if (!g) {
        Tger_uteis::mostraFalhaGravacao(g.motivo());
        return;
    }
    // The logged-in user's own level takes effect at once.
    if (direitosMenu && direitosMenu->nivel() == spnNivel->value())
        direitosMenu->carrega(m_ger, spnNivel->value(), kSistemaRetaguarda);
    vk::ui::ShowMessage(QStringLiteral("Direitos do nível %1 gravados.").arg(spnNivel->value()));
}

// Starts from a refusal, so a missing rights object or, for another system, a missing management
// module gives false.
bool TfrmNivelMenu::TestaNivelUsuario(const QString& item, const QString& sistema, const QString& mensagem)
{
    bool permite = false;
    if (direitosMenu) {
        // The loaded rights answer for their own system, and for an administrator whatever the
        // system. Otherwise a level 3 user asking about another system has that system's level 3
        // items read on each call.
        if (sistema.trimmed() == direitosMenu->sistema() || direitosMenu->nivel() == kNivelAdministrador) {
            permite = direitosMenu->permite(item);
        } else if (dtmGerencia) {
            permite = DireitosMenu::itensDoNivel(*dtmGerencia, direitosMenu->nivel(), sistema.trimmed())
                          .contains(item.trimmed(), Qt::CaseInsensitive);
        }
    }
    // Case and outer spaces are ignored, so " t " also shows the message; other texts refuse
    // silently.
    if (!permite && mensagem.trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0)
        vk::ui::ShowMessage(QString::fromUtf8(kMsgSemPermissao));
    return permite;
}
