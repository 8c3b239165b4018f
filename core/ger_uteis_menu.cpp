// The side panel of feature windows: quick menus ("Acesso rápido", "Acesso suporte"), the
// saved-filter box, the click protocol that hands the registered fields over before opening a
// main-menu function, the direct-access matrix and the sale-price names.
#include "core/ger_uteis.h"

#include "base/frmfuncvkq.h"
#include "core/Suporte.h"
#include "platform/ui/Align.h"

#include <data/ConfigGeral.h>
#include <platform/db/MemTable.h>
#include <platform/os/Drives.h>

#include <QApplication>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>

namespace {

// form^group=caption^id; "padrao" lines are the support entries.
const char* const kMenuRapido[] = {
    "padrao^999=Suporte Online^991", "padrao^999=Ammy Connect^993", "padrao^999=Any Desk^996", "",
    "frmCompras^100=Produtos^1", "frmCompras^100=Fornecedores^2", "frmCompras^100=Natureza de operações^3", "",
    "frmComprasLancar^101=Produtos^1", "frmComprasLancar^101=Fornecedores^2",
    "frmComprasLancar^101=Natureza de operações^3", "",
    "frmComprasLancarItem^102=Produtos^1", "frmComprasLancarItem^102=Natureza de operações^3", "",
    "frmComprasLancarXML^103=Produtos^1", "",
    "frmBuscaHistorico^104=Históricos de nota^5", "",
    "frmBuscaNatureza^105=Natureza de operações^3", "",
    "frmBuscaTransportador^106=Transportadores^4", "",
    "frmBuscaFornecedor^107=Fornecedores^2", "",
    "frmBuscaVendedor^108=Vendedores^7", "",
    "frmBuscaCliente^109=Clientes^8", "",
    "frmBuscaProduto_pdr^121=Produtos^1", "",
    "frmFornecedor^110=Grupo de fornecedor^6", "",
    "frmPacoteBD_V2^111=Produtos^1", "frmPacoteBD_V2^111=F3 Consultar cliente^1003",
    "frmPacoteBD_V2^111=F4 Fechar pagamento^1004", "frmPacoteBD_V2^111=F5 Cancelar item^1005",
    "frmPacoteBD_V2^111=F7 Consultar produtos^1007", "frmPacoteBD_V2^111=F8 Multiplicar quantidade^1008",
    "frmPacoteBD_V2^111=F10 Sair^1010", "frmPacoteBD_V2^111=1 - Valor de venda^1011",
    "frmPacoteBD_V2^111=2 - Valor de venda 2^1012", "frmPacoteBD_V2^111=3 - Valor de venda mínimo^1013", "",
    "frmCondicionalBD_V2^112=Produtos^1", "frmCondicionalBD_V2^112=F3 Consultar cliente^1003",
    "frmCondicionalBD_V2^112=F4 Fechar pagamento^1004", "frmCondicionalBD_V2^112=F5 Cancelar item^1005",
    "frmCondicionalBD_V2^112=F7 Consultar produtos^1007", "frmCondicionalBD_V2^112=F8 Multiplicar quantidade^1008",
    "frmCondicionalBD_V2^112=F10 Sair^1010", "frmCondicionalBD_V2^112=1 - Valor de venda^1011",
    "frmCondicionalBD_V2^112=2 - Valor de venda 2^1012", "frmCondicionalBD_V2^112=3 - Valor de venda mínimo^1013", "",
    "FrmEFDGerarPisCofins^500=Notas de serviço de transporte - ( D100 )^1001",
    "FrmEFDGerarPisCofins^500=Notas de telecomunicação - ( D500 )^1002",
    "FrmEFDGerarPisCofins^500=Notas de Luz / Água / Gás - ( C500 )^1003",
    "FrmEFDGerarPisCofins^500=Imobilizados - ( F120 )^1004", "",
    "frmOrdemServicoMec^113=Produtos^1", "frmOrdemServicoMec^113=Clientes^8", "",
    "frmOrdemServicoAss^114=Produtos^1", "frmOrdemServicoAss^114=Clientes^8", "",
    "frmReceituarioCad_Receitas_v2^115=Cadastro de receitas^10", "",
    "frmVendasBDv40_v2^116=Produtos^1", "frmVendasBDv40_v2^116=Clientes^8",
    "frmVendasBDv40_v2^116=Natureza de operações^3", "frmVendasBDv40_v2^116=Receituario agronômico^101", "",
    "frmVendasDBv40_Dig_Nfse_desativado^117=Produtos^1", "frmVendasDBv40_Dig_Nfse_desativado^117=Clientes^8",
    "frmVendasDBv40_Dig_Nfse_desativado^117=Natureza de operações^3", "",
    "FrmOrdemServico_V2_Lancar^118=Produtos^1", "FrmOrdemServico_V2_Lancar^118=Clientes^8",
    "FrmOrdemServico_V2_Lancar^118=Produtos de assitência^1001",
    "FrmOrdemServico_V2_Lancar^118=Veículos da empresa^1002",
    "FrmOrdemServico_V2_Lancar^118=Liberar controlador de O.S.^1003",
    "FrmOrdemServico_V2_Lancar^118=1 - Valor de venda^1004", "FrmOrdemServico_V2_Lancar^118=2 - Valor de venda 2^1005",
    "FrmOrdemServico_V2_Lancar^118=3 - Valor de venda mínimo^1006", "",
    "FrmClientesBD_v2^119=Grupo de clientes^11", "FrmClientesBD_v2^119=Bloqueio de clientes^1001", "",
    "FrmMercadorias_V2^120=Fornecedores^2", "FrmMercadorias_V2^120=Departamentos^12",
    "FrmMercadorias_V2^120=Tributos de ICMS^13", "FrmMercadorias_V2^120=Tributos de PIS / COFINS^14", "",
    "frmVendasBDv40_v2_dig^121=Produtos^1", "frmVendasBDv40_v2_dig^121=Clientes^8",
    "frmVendasBDv40_v2_dig^121=Natureza de operações^3", "frmVendasBDv40_v2_dig^121=1 - Valor de venda^1011",
    "frmVendasBDv40_v2_dig^121=2 - Valor de venda 2^1012", "frmVendasBDv40_v2_dig^121=3 - Valor de venda mínimo^1013",
    "frmVendasBDv40_v2_dig^121=4 - Valor original de compra^1014",
    "frmVendasBDv40_v2_dig^121=5 - Valor de compra+encargos^1015",
    "frmVendasBDv40_v2_dig^121=6 - Valor de custo medio^1016",
};

struct LinhaMenu {
    QString form, grupo, titulo, id;
};

LinhaMenu partes(const QString& linha)
{
    const QString esquerda = TextoAntesDe(linha, QLatin1Char('='));
    const QString direita = TextoDepoisDe(linha, QLatin1Char('='));
    return {TextoAntesDe(esquerda, QLatin1Char('^')), TextoDepoisDe(esquerda, QLatin1Char('^')),
            TextoAntesDe(direita, QLatin1Char('^')), TextoDepoisDe(direita, QLatin1Char('^'))};
}

int numero(const QString& texto)
{
    bool ok = false;
    const int n = (QStringLiteral("0") + texto.trimmed()).toInt(&ok);
    return ok ? n : 0;
}

QTreeWidgetItem* primeiroSelecionado(QTreeWidget* tree)
{
    for (int i = 0; tree && i < tree->topLevelItemCount(); ++i)
        if (tree->topLevelItem(i)->isSelected())
            return tree->topLevelItem(i);
    return nullptr;
}

void tituloDoQuadro(Tger_uteis& u, QLabel* imagem, QLabel* rotulo, const QString& texto, const QPixmap& figura)
{
    if (imagem) {
        imagem->setPixmap(figura);
        imagem->setScaledContents(true);
        imagem->resize(imagem->width(), 26);
        vk::ui::setAlign(imagem, vk::ui::Align::Top);
    }
    if (rotulo) {
        rotulo->setText(texto);
        u.ConfiguraFonte_TLabel({rotulo}, 0, QStringLiteral("config"));
        QPalette p = rotulo->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        rotulo->setPalette(p);
        QFont f = rotulo->font();
        f.setBold(true);
        rotulo->setFont(f);
        rotulo->adjustSize();
        rotulo->move(10, 7);
        rotulo->raise();
    }
}

void semBorda(QFrame* p)
{
    if (p) {
        p->setFrameShape(QFrame::NoFrame);
        p->setLineWidth(0);
    }
}

} // namespace

QStringList definicoesMenuRapido()
{
    QStringList l;
    for (const char* linha : kMenuRapido) {
        l << QString::fromUtf8(linha);
        // The support's phones and WhatsApp as the installation sets them, after its programs;
        // none shown when not set.
        if (l.size() == 3) {
            for (const QString& n : vk::core::contatosSuporte(QStringLiteral("telefones")))
                l << QStringLiteral("padrao^999=Telefone %1^994").arg(n);
            for (const QString& n : vk::core::contatosSuporte(QStringLiteral("whatsapp")))
                l << QStringLiteral("padrao^999=Whatsapp %1^995").arg(n);
        }
    }
    return l;
}

QTreeWidget* Tger_uteis::vestirArvore(QTreeWidget* tree, QFrame* painel)
{
    tree->setGeometry(1, 27, painel->width() + 20, painel->height() - 20);
    tree->setCursor(Qt::PointingHandCursor);
    tree->setRootIsDecorated(false);
    tree->setIndentation(0);
    tree->header()->hide();
    tree->setFrameShape(QFrame::NoFrame);
    tree->setAutoFillBackground(true);
    QPalette p = tree->palette();
    p.setColor(QPalette::Base, QApplication::palette().color(QPalette::Button));
    p.setColor(QPalette::Text, corFonte);
    tree->setPalette(p);
    tree->setFont(QFont(nomeFonte, tamanhoFonte + 1));
    tree->setContentsMargins(10, 10, 10, 10);
    QObject::connect(tree, &QTreeWidget::itemClicked, tree, [this, tree] {
        if (tree->property("cliquePadrao").toBool())
            menuRapidoClick(tree);
    });
    tree->setProperty("cliquePadrao", true);
    return tree;
}

void Tger_uteis::LoadOpcoesMenuRapido(const QString& chave, QTreeWidget* tree)
{
    if (!tree)
        return;
    tree->clear();
    for (const QString& linha : memoMenuRapido) {
        if (linha.trimmed().isEmpty())
            continue;
        const LinhaMenu l = partes(linha);
        if (l.form.toUpper() != chave.toUpper())
            continue;
        bool ok = false;
        const int grupo = l.grupo.trimmed().toInt(&ok);
        if (!ok)
            break;
        tree->setProperty("tag", grupo);
        auto* no = new QTreeWidgetItem(tree, {l.titulo});
        if (!imgBulet.isNull())
            no->setIcon(0, QIcon(imgBulet));
    }
}

QFrame* Tger_uteis::ConfiguraMenuRapido(QWidget* form, const QString& chave, QFrame* base, QFrame* pnlFiltro,
                                        QFrame* pnlAcesso, QFrame* pnlSuporte, QLabel* img1, QLabel* img2, QLabel* img3,
                                        QTreeWidget* treeAcesso, QTreeWidget* treeSuporte, QLabel* lbl1, QLabel* lbl2,
                                        QLabel* lbl3, QListWidget* listFiltro)
{
    Q_UNUSED(form);
    if (!base || !pnlAcesso || !pnlFiltro || !treeAcesso)
        return base;
    const QPixmap figura = imagem(QStringLiteral("titlebar-pannel-2.bmp"));

    semBorda(base);
    base->resize(180, base->height());
    base->setContentsMargins(3, 3, 3, 3); // the black frame
    base->setAutoFillBackground(true);
    QPalette preto = base->palette();
    preto.setColor(QPalette::Window, Qt::black);
    base->setPalette(preto);
    vk::ui::setAlign(base, vk::ui::Align::Left);

    semBorda(pnlAcesso);
    pnlAcesso->resize(pnlAcesso->width(), pnlSuporte ? 200 : 350);
    vk::ui::setAlign(pnlAcesso, vk::ui::Align::Top);
    pnlAcesso->setAutoFillBackground(true);
    tituloDoQuadro(*this, img1, lbl1, QString::fromUtf8("Acesso rápido"), figura);
    vestirArvore(treeAcesso, pnlAcesso);
    LoadOpcoesMenuRapido(chave, treeAcesso);
    const int entradas = treeAcesso->topLevelItemCount();
    if (entradas > 8) {
        pnlAcesso->resize(pnlAcesso->width(), pnlAcesso->height() + 20 * (entradas - 8));
        treeAcesso->resize(treeAcesso->width(), treeAcesso->height() + 40 * (entradas - 8));
    }
    treeAcesso->raise();
    if (lbl1)
        lbl1->raise();

    if (pnlSuporte) {
        semBorda(pnlSuporte);
        pnlSuporte->resize(pnlSuporte->width(), 200);
        vk::ui::setAlign(pnlSuporte, vk::ui::Align::Top);
        pnlSuporte->setAutoFillBackground(true);
        tituloDoQuadro(*this, img2, lbl2, QStringLiteral("Acesso suporte"), figura);
        if (treeSuporte) {
            vestirArvore(treeSuporte, pnlSuporte);
            LoadOpcoesMenuRapido(QStringLiteral("Padrao"), treeSuporte);
            treeSuporte->raise();
        }
        if (lbl2)
            lbl2->raise();
    }

    // The panel widens to its longest entry (a shortcut, a contact's number): an entry cut in
    // half says nothing to whoever reads it.
    int largura = base->width();
    for (QTreeWidget* t : {treeAcesso, treeSuporte})
        for (int i = 0; t && i < t->topLevelItemCount(); ++i)
            largura = std::max(largura, t->fontMetrics().horizontalAdvance(t->topLevelItem(i)->text(0)) + 45);
    if (largura > base->width()) {
        base->resize(largura, base->height());
        for (QTreeWidget* t : {treeAcesso, treeSuporte})
            if (t)
                t->resize(largura + 20, t->height());
    }

    semBorda(pnlFiltro);
    ConfiguraFonte_TPanel({pnlFiltro}, 0, QStringLiteral("config"));
    QPalette pf = pnlFiltro->palette();
    pf.setColor(QPalette::Window, treeAcesso->palette().color(QPalette::Base));
    pnlFiltro->setPalette(pf);
    vk::ui::setAlign(pnlFiltro, vk::ui::Align::Client);
    tituloDoQuadro(*this, img3, lbl3, QStringLiteral("Filtros"), figura);
    auto* semFiltros = pnlFiltro->findChild<QLabel*>(QStringLiteral("lblSemFiltros"));
    if (!semFiltros) {
        semFiltros = new QLabel(QStringLiteral("sem filtros"), pnlFiltro);
        semFiltros->setObjectName(QStringLiteral("lblSemFiltros"));
        semFiltros->setAlignment(Qt::AlignCenter);
        vk::ui::setAlign(semFiltros, vk::ui::Align::Client);
    }
    if (listFiltro) {
        semFiltros->hide();
        listFiltro->setGeometry(0, 27, pnlFiltro->width() + 20, pnlFiltro->height() - 27);
        listFiltro->setToolTip(QStringLiteral("Filtrar por..."));
        listFiltro->setCursor(Qt::PointingHandCursor);
        listFiltro->setFrameShape(QFrame::NoFrame);
        ConfiguraFonte_TCheckListBox({listFiltro});
        QPalette pl = listFiltro->palette();
        pl.setColor(QPalette::Base, treeAcesso->palette().color(QPalette::Base));
        listFiltro->setPalette(pl);
        vk::ui::setAlign(listFiltro, vk::ui::Align::Client);
        LoadOpcoes_do_Filtro(ParteDoTexto(chave, QLatin1Char('^'), QStringLiteral("inicio")), listFiltro);
        // A window without saved filters says so instead of showing an empty list.
        semFiltros->setVisible(listFiltro->count() == 0);
        listFiltro->setVisible(listFiltro->count() > 0);
    }
    if (lbl3)
        lbl3->raise();
    vk::ui::realign(base);
    vk::ui::realign(base->parentWidget());
    return base;
}

QFrame* Tger_uteis::CriarMenuRapido(QWidget* form, const QString& chave)
{
    if (!form)
        return nullptr;
    auto cria = [](auto* w, QWidget* pai, const char* nome) {
        w->setParent(pai);
        w->setObjectName(QLatin1String(nome));
        return w;
    };
    QFrame* base = cria(new QFrame, form, "pnlAcessoBase");
    QFrame* acesso = cria(new QFrame, base, "pnlAcessoRapido");
    acesso->move(0, 10);
    QLabel* img1 = cria(new QLabel, acesso, "imgAcessoRapido");
    QLabel* lbl1 = cria(new QLabel, acesso, "lblAcessoRapido");
    QTreeWidget* tree1 = cria(new QTreeWidget, acesso, "treeAcessoRapido");
    QFrame* suporte = cria(new QFrame, base, "pnlAcessoSuporte");
    suporte->move(0, 500);
    QLabel* img2 = cria(new QLabel, suporte, "imgAcessoSuporte");
    QLabel* lbl2 = cria(new QLabel, suporte, "lblAcessoSuporte");
    QTreeWidget* tree2 = cria(new QTreeWidget, suporte, "treeAcessoSuporte");
    QFrame* filtros = cria(new QFrame, base, "pnlFiltros");
    QLabel* img3 = cria(new QLabel, filtros, "imgFiltros");
    QLabel* lbl3 = cria(new QLabel, filtros, "lblFiltros");
    // The saved filters of the window, ticked in this list (empty when the window has none).
    auto* lista = cria(new QListWidget, filtros, "listFiltro");
    base->show();
    return ConfiguraMenuRapido(form, chave, base, filtros, acesso, suporte, img1, img2, img3, tree1, tree2, lbl1, lbl2,
                               lbl3, lista);
}

int Tger_uteis::coleta_opcao_do_menu_TreeView(QTreeWidget* tree)
{
    QTreeWidgetItem* no = primeiroSelecionado(tree);
    if (!no)
        return 0;
    const QString texto = no->text(0).toUpper();
    const int tag = tree->property("tag").toInt();
    for (const QString& linha : memoMenuRapido) {
        if (linha.trimmed().isEmpty())
            continue;
        const LinhaMenu l = partes(linha);
        const int grupo = numero(l.grupo);
        if (l.titulo.toUpper() == texto && (grupo == tag || grupo == 999))
            return numero(l.id);
    }
    // A sale-price entry renamed by the settings.
    for (int i = 0; i < 3 && i < nomesValorVenda.size(); ++i)
        if (ContemTexto(no->text(0), nomesValorVenda[i]))
            return -1001 - i;
    return 0;
}

void Tger_uteis::menuRapidoClick(QTreeWidget* tree)
{
    if (!tree)
        return;
    QWidget* janela = tree->parentWidget() && tree->parentWidget()->parentWidget()
                          ? tree->parentWidget()->parentWidget()->parentWidget()
                          : nullptr;
    const QString nomeJanela = janela ? janela->objectName() : QString();
    QTreeWidgetItem* no = primeiroSelecionado(tree);
    if (!no)
        return;
    if (ConfigGeralStore* config = m_ctx.atual(&Contexto::config))
        config->MenuAtual = nomeJanela;

    int id = 0;
    const QString texto = no->text(0).toUpper();
    const int tag = tree->property("tag").toInt();
    for (const QString& linha : memoMenuRapido) {
        if (linha.trimmed().isEmpty())
            continue;
        const LinhaMenu l = partes(linha);
        const int grupo = numero(l.grupo);
        if (l.titulo.toUpper() == texto && (grupo == tag || grupo == 999)) {
            id = numero(l.id);
            break;
        }
    }
    // The fields the window registered go to the target register before it opens.
    for (int i = 0; i < m_matrizNomes.size(); ++i)
        if (!m_matrizNomes[i].isEmpty() && ContemTexto(nomeJanela, m_matrizNomes[i]) && m_matrizCampos[i] && m_ctx.atual(&Contexto::config))
            m_ctx.atual(&Contexto::config)->Busca_Acesso_direto(m_matrizNomes[i], m_matrizCampos[i](), QStringLiteral("Salvar"));
    if (id > 0 && chamaMenuPrincipal) {
        // The register opened from here may have changed the window's look-up lists: a window
        // that keeps such lists reads them again (its "atualizaListas"), keeping what was typed;
        // a window without lists has nothing to read.
        QPointer<QWidget> janela = tree->window();
        chamaMenuPrincipal(id, QString());
        if (janela && janela->metaObject()->indexOfMethod("atualizaListas()") >= 0)
            QMetaObject::invokeMethod(janela, "atualizaListas", Qt::DirectConnection);
    }
}

void Tger_uteis::Zera_matriz_Acesso_rapido(int n)
{
    m_matrizCampos.clear();
    m_matrizNomes.clear();
    for (int i = 0; i < n; ++i) {
        m_matrizCampos << CampoAcesso();
        m_matrizNomes << QString();
    }
}

void Tger_uteis::Add_matriz_Acesso_rapido(const QString& chaveJanela, const QString& modoInformado,
                                          const QList<CampoAcesso>& campos, const QStringList& nomes)
{
    const QString chave = chaveJanela.toLower();
    const QString modo = modoInformado.toLower();
    if (modo == QLatin1String("add")) {
        for (int i = 0; i < campos.size(); ++i) {
            const QString nome = chave + QLatin1Char('.') + nomes.value(i);
            int slot = -1;
            for (int s = 0; s < m_matrizNomes.size() && slot < 0; ++s)
                if (m_matrizNomes[s].isEmpty() || m_matrizNomes[s] == nome)
                    slot = s;
            if (slot < 0) {
                m_matrizCampos << CampoAcesso();
                m_matrizNomes << QString();
                slot = int(m_matrizNomes.size()) - 1;
            }
            m_matrizCampos[slot] = campos[i];
            m_matrizNomes[slot] = nome;
        }
    } else if (modo == QLatin1String("zerar")) {
        for (const QString& n : nomes) {
            const int slot = int(m_matrizNomes.indexOf(chave + QLatin1Char('.') + n));
            if (slot >= 0) {
                m_matrizCampos[slot] = CampoAcesso();
                m_matrizNomes[slot].clear();
            }
        }
    }
}

void Tger_uteis::Add_Acesso_rapido_Direto(const QString& chave, const QString& campo, vk::db::MemTable* dataSet)
{
    if (chave != QLatin1String("acs_produtos"))
        return;
    m_produtoDataSet = dataSet;
    m_produtoCampo = campo;
    ConfigGeralStore* config = m_ctx.atual(&Contexto::config);
    if (!config)
        return;
    if (campo.isEmpty() || !dataSet) {
        config->campoProdutoAcessoDireto = nullptr;
        return;
    }
    config->campoProdutoAcessoDireto = [dataSet, campo]() {
        return dataSet->Active() && !dataSet->IsEmpty() ? dataSet->FieldByName(campo).AsString() : QString();
    };
}

void Tger_uteis::ChamaMenu(int menu, const QString& dado, const QString& nomeJanela)
{
    if (ConfigGeralStore* config = m_ctx.atual(&Contexto::config))
        config->MenuAtual = nomeJanela.toLower();
    if (chamaMenuPrincipal)
        chamaMenuPrincipal(menu, dado);
}

void Tger_uteis::nomes_valor_de_venda(const QString& modoInformado, const QString& texto, QTreeWidget* tree)
{
    const QString modo = modoInformado.toLower();
    static const char* const padroes[] = {"1 - Valor de venda", "2 - Valor de venda 2", "3 - Valor de venda mínimo"};
    if (modo == QLatin1String("buscar_nomes")) {
        static const char* const chaves[] = {"edtVenda1", "edtVenda2", "edtVenda3"};
        for (int i = 0; i < 3; ++i) {
            ConfigGeralStore* config = m_ctx.atual(&Contexto::config);
            const QString v = config ? config->Busca_Valor_Referencia(QLatin1String(chaves[i])).trimmed() : QString();
            nomesValorVenda[i] = v.isEmpty() ? QString::fromUtf8(padroes[i]) : v;
        }
    } else if (modo == QLatin1String("ajusta_nomes_venda_no_menu") && tree) {
        for (int n = 0; n < tree->topLevelItemCount(); ++n) {
            QTreeWidgetItem* no = tree->topLevelItem(n);
            for (int i = 0; i < 3; ++i) {
                const QString padrao = QString::fromUtf8(padroes[i]);
                if (ContemTexto(padrao, no->text(0)) && !ContemTexto(padrao, nomesValorVenda[i]))
                    no->setText(0, nomesValorVenda[i]);
            }
        }
    } else if (modo == QLatin1String("tira_opcao_do_menu") && tree) {
        for (int n = 0; n < tree->topLevelItemCount(); ++n)
            if (ContemTexto(texto, tree->topLevelItem(n)->text(0))) {
                delete tree->takeTopLevelItem(n);
                break;
            }
    }
}

bool Tger_uteis::Etiqueta_acesso_direto()
{
    ConfigGeralStore* config = m_ctx.atual(&Contexto::config);
    if (!config || !TextoParaBooleano(config->Busca_Valor_Referencia(QStringLiteral("chkPathExeEtiqueta"))))
        return false;
    const QString caminho = config->Busca_Valor_ReferenciaMemo(QStringLiteral("edtPathExeEtiqueta")).trimmed();
    const QString local = vk::os::localPath(caminho);
    // The program named by the setting is started directly, its argument passed apart.
    if (!caminho.isEmpty() && QFile::exists(local))
        QProcess::startDetached(local, {QStringLiteral("Acessa_direto")});
    else
        Confirma(QStringLiteral("Arquivo nao localizado: ") + caminho, QString(), 3);
    return true;
}
