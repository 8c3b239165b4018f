#include "frmPrincipal.h"

#include "DireitosMenu.h"
#include "Instalacao.h"
#include "MenuPrincipal.h"
#include "ProgramaExterno.h"
#include "Usuarios.h"
#include "frmAbout.h"
#include "frmLocalBancos.h"
#include "frmNivelMenu.h"
#include "frmPathRegGerencia.h"
#include "frmUsuarios.h"

#include <core/Mensagens.h>
#include <core/Suporte.h>
#include <core/frmAvisoAbertura.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <data/dtmAplicativo.h>
#include <data/dtmConfig.h>
#include <data/dtmGerencia.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/os/Machine.h>
#include <platform/ui/ModalDoor.h>

#include <QAction>
#include <algorithm>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

TfrmPrincipal* frmPrincipal = nullptr;
std::function<void()> TfrmPrincipal::atualizacaoWeb;

namespace {

std::vector<std::pair<QString, std::function<void()>>>& criacoes()
{
    static std::vector<std::pair<QString, std::function<void()>>> v;
    return v;
}

std::vector<std::pair<QString, std::function<void()>>>& verificacoes()
{
    static std::vector<std::pair<QString, std::function<void()>>> v;
    return v;
}

void registra(std::vector<std::pair<QString, std::function<void()>>>& v, const QString& nome, std::function<void()> f)
{
    v.erase(std::remove_if(v.begin(), v.end(), [&](const auto& p) { return p.first == nome; }), v.end());
    if (f) v.emplace_back(nome, std::move(f));
}

} // namespace

void TfrmPrincipal::RegistraCriacaoInicial(const QString& nome, std::function<void()> cria)
{
    registra(criacoes(), nome, std::move(cria));
}

void TfrmPrincipal::RegistraVerificacaoInicial(const QString& nome, std::function<void()> verifica)
{
    registra(verificacoes(), nome, std::move(verifica));
}

TfrmPrincipal::TfrmPrincipal(QWidget* parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(vk::shell::kNomePrograma);
    resize(1024, 700);

    tolPrincipal = new QToolBar(QStringLiteral("Principal"), this);
    tolPrincipal->setObjectName(QStringLiteral("tolPrincipal"));
    tolPrincipal->setMovable(false);
    tolPrincipal->setToolButtonStyle(Qt::ToolButtonTextOnly);
    addToolBar(tolPrincipal);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlCentral"));
    setCentralWidget(central);

    lblUsuario = new QLabel(this);
    lblUsuario->setObjectName(QStringLiteral("lblUsuario"));
    lblEmpresa = new QLabel(this);
    lblEmpresa->setObjectName(QStringLiteral("lblEmpresa"));
    lblSuporte = new QLabel(this);
    lblSuporte->setObjectName(QStringLiteral("lblSuporte"));
    lblFormulario = new QLabel(this);
    lblFormulario->setObjectName(QStringLiteral("lblFormulario"));
    pgbFormularios = new QProgressBar(this);
    pgbFormularios->setObjectName(QStringLiteral("pgbFormularios"));
    pgbFormularios->setMaximumWidth(200);
    pgbFormularios->setVisible(false);
    statusBar()->addWidget(lblUsuario);
    statusBar()->addWidget(lblEmpresa);
    statusBar()->addWidget(lblFormulario);
    statusBar()->addWidget(pgbFormularios);
    statusBar()->addPermanentWidget(lblSuporte);

    tmrMemoria = new QTimer(this);
    tmrMemoria->setObjectName(QStringLiteral("tmrMemoria"));
    tmrMemoria->setInterval(30 * 1000);
    connect(tmrMemoria, &QTimer::timeout, this, &TfrmPrincipal::tmrMemoriaTimer);
    tmrSuporte = new QTimer(this);
    tmrSuporte->setObjectName(QStringLiteral("tmrSuporte"));
    tmrSuporte->setInterval(60 * 1000);
    connect(tmrSuporte, &QTimer::timeout, this, &TfrmPrincipal::tmrSuporteTimer);

    // The shell's own items.
    auto gerencia = [this](auto abre) {
        return [this, abre] {
            if (dtmGerencia) abre(*dtmGerencia);
        };
    };
    m_proprias[QStringLiteral("Usuarios1")] = gerencia([this](TdtmGerencia& g) {
        TfrmUsuarios f(g);
        MostraFormFilho(f);
    });
    m_proprias[QStringLiteral("NiveisdeAcesso1")] = gerencia([this](TdtmGerencia& g) {
        TfrmNivelMenu f(g);
        MostraFormFilho(f);
        atualizaMenus();
    });
    m_proprias[QStringLiteral("LocalizacaoBancos1")] = gerencia([this](TdtmGerencia& g) {
        TfrmLocalBancos f(g);
        MostraFormFilho(f);
    });
    m_proprias[QStringLiteral("BancoGerencial1")] = [] {
        TfrmPathRegGerencia f;
        vk::ui::execModal(f);
    };
    m_proprias[QStringLiteral("Sair1")] = [this] { close(); };
    for (const ItemMenu& i : itensMenu())
        if (i.codigo >= 991 && i.codigo <= 996) {
            const int codigo = i.codigo;
            m_proprias[i.nome] = [this, codigo] { suporte(codigo); };
        }

    criaMenus();
    tmrSuporteTimer();
}

TfrmPrincipal::~TfrmPrincipal()
{
    if (dtmConfig == m_dtmConfig.get()) dtmConfig = nullptr;
    if (frmAvisoAbertura == m_avisoAbertura.get()) frmAvisoAbertura = nullptr;
    if (frmPrincipal == this) frmPrincipal = nullptr;
}

void TfrmPrincipal::criaMenus()
{
    QMap<QString, QMenu*> menus;
    for (const ItemMenu& item : itensMenu()) {
        QMenu* pai = nullptr;
        QString caminho;
        for (const QString& parte : item.caminho.split(QLatin1Char('|'))) {
            caminho += QLatin1Char('|') + parte;
            QMenu*& m = menus[caminho];
            if (!m) m = pai ? pai->addMenu(parte) : menuBar()->addMenu(parte);
            pai = m;
        }
        auto* a = pai->addAction(item.titulo);
        a->setObjectName(item.nome);
        if (!item.atalho.isEmpty()) a->setShortcut(QKeySequence(item.atalho));
        const QString nome = item.nome;
        connect(a, &QAction::triggered, this, [this, nome] { executaItem(nome); });
        // A tool-bar button named like its menu when the item's own caption is generic.
        if (item.titulo == QLatin1String("Cadastro")) a->setIconText(item.caminho.section(QLatin1Char('|'), -1));
        if (item.barra) tolPrincipal->addAction(a);
        m_acoes.insert(nome.toUpper(), a);
    }
    atualizaMenus();
}

QAction* TfrmPrincipal::acao(const QString& nome) const
{
    return m_acoes.value(nome.toUpper(), nullptr);
}

void TfrmPrincipal::atualizaMenus()
{
    for (const ItemMenu& item : itensMenu()) {
        QAction* a = acao(item.nome);
        const bool instalada = m_proprias.contains(item.nome) || acaoMenu(item.nome);
        a->setEnabled(instalada);
        a->setToolTip(instalada ? item.titulo : item.titulo + QStringLiteral(" (ainda não disponível)"));
        // Before a login nothing is filtered; after it, the level's rights.
        a->setVisible(item.semDireito || !direitosMenu || direitosMenu->permite(item.nome));
    }
    // A menu whose items are all hidden is hidden as well.
    std::function<bool(QMenu*)> temVisivel = [&](QMenu* m) {
        bool algum = false;
        for (QAction* a : m->actions()) {
            if (QMenu* sub = a->menu()) a->setVisible(temVisivel(sub));
            algum = algum || a->isVisible();
        }
        return algum;
    };
    for (QAction* a : menuBar()->actions())
        if (QMenu* m = a->menu()) a->setVisible(temVisivel(m));
}

void TfrmPrincipal::AplicaNivelUsuario()
{
    atualizaMenus();
    m_compacta = direitosMenu && direitosMenu->nivel() == kNivelBarraCompacta;
    menuBar()->setVisible(!m_compacta);
    centralWidget()->setVisible(!m_compacta);
    if (m_compacta) {
        // The compact window: only the tool bar, across the top of the screen.
        tolPrincipal->setToolButtonStyle(Qt::ToolButtonTextOnly);
        setWindowState(Qt::WindowNoState);
        resize(width(), tolPrincipal->sizeHint().height() + statusBar()->sizeHint().height());
    }
    if (dtmGerencia) {
        lblUsuario->setText(QStringLiteral("Usuário: ") + dtmGerencia->Usuario);
        if (dtmGerencia->tblEmpresa.Active() && !dtmGerencia->tblEmpresa.IsEmpty())
            lblEmpresa->setText(QStringLiteral("Empresa: ") + dtmGerencia->tblEmpresa.FieldByName(QStringLiteral("NOME")).AsString());
    }
}

void TfrmPrincipal::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    if (!m_ativado) QTimer::singleShot(0, this, &TfrmPrincipal::FormActivate);
}

void TfrmPrincipal::FormActivate()
{
    if (m_ativado) return;
    m_ativado = true;

    if (configGeral && dtmAplicativo) {
        Operacao op(Contexto::doPrograma());
        op.aplicativo();
        configGeral->Grava_Valor_Referencia(QStringLiteral("VERSAO_PROGRAMA"), vk::shell::kVersaoPrograma);
        Tger_uteis::gravou(op);
    }

    // The long-lived modules and library forms, in their fixed order.
    std::vector<std::pair<QString, std::function<void()>>> passos;
    passos.emplace_back(QStringLiteral("dtmConfig"), [this] {
        if (dtmAplicativo && !dtmConfig) {
            m_dtmConfig = std::make_unique<TdtmConfig>();
            dtmConfig = m_dtmConfig.get();
        }
    });
    passos.emplace_back(QStringLiteral("frmAvisoAbertura"), [this] {
        if (!frmAvisoAbertura) {
            m_avisoAbertura = std::make_unique<TfrmAvisoAbertura>();
            frmAvisoAbertura = m_avisoAbertura.get();
        }
    });
    for (const auto& p : criacoes()) passos.push_back(p);

    pgbFormularios->setRange(0, int(passos.size()));
    pgbFormularios->setVisible(true);
    int n = 0;
    for (const auto& [nome, cria] : passos) {
        lblFormulario->setText(QStringLiteral("Formulário: ") + nome);
        pgbFormularios->setValue(n++);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        cria();
    }
    pgbFormularios->setValue(n);
    pgbFormularios->setVisible(false);
    lblFormulario->clear();
    const auto pendentes = verificacoes(); // a check may register again
    for (const auto& [nome, verifica] : pendentes) verifica();

    AplicaNivelUsuario();
    if (configGeral && dtmAplicativo) m_tarefas = ExecutaTarefasDoDia(*configGeral, *dtmAplicativo, QDate::currentDate());
    tmrMemoria->start();
    tmrSuporte->start();
}

void TfrmPrincipal::executaItem(const QString& nome)
{
    const ItemMenu* item = itemMenu(nome);
    if (!item) return;
    if (!item->semDireito && !TfrmNivelMenu::TestaNivelUsuario(item->nome, kSistemaRetaguarda, QStringLiteral("T")))
        return;
    if (auto it = m_proprias.constFind(item->nome); it != m_proprias.constEnd()) {
        it.value()();
    } else if (const AcaoMenu* a = acaoMenu(item->nome)) {
        (*a)();
    } else {
        vk::ui::ShowMessage(QString::fromUtf8(kMsgFuncaoNaoInstalada));
    }
}

void TfrmPrincipal::ChamaMenu(int codigo, const QString& nome)
{
    const ItemMenu* item = itemPorCodigo(codigo, nome);
    if (!item) {
        if (ger_uteis) ger_uteis->Confirma(QString::fromUtf8(kMsgOpcaoNaoLocalizada), QStringLiteral("Atenção"), 3);
        else vk::ui::ShowMessage(QString::fromUtf8(kMsgOpcaoNaoLocalizada));
        return;
    }
    executaItem(item->nome);
}

int TfrmPrincipal::MostraFormFilho(QDialog& form)
{
    const QRect g = geometry();
    form.setGeometry(g.left() + 8, g.top() + 30, qMax(200, g.width() - 16), qMax(150, g.height() - 38));
    return vk::ui::execModal(form);
}

QString TfrmPrincipal::configSuporte(const QString& chave, const QString& padrao) const
{
    return vk::core::configSuporte(chave, padrao);
}

void TfrmPrincipal::suporte(int codigo)
{
    switch (codigo) {
    case 991: {
        const QString site = configSuporte(QStringLiteral("site"));
        if (site.isEmpty() || !QDesktopServices::openUrl(QUrl(site)))
            vk::ui::ShowMessage(QStringLiteral("Endereço do suporte online não configurado ou não pôde ser aberto."));
        return;
    }
    case 992:
        vk::shell::IniciaProgramaExterno(configSuporte(QStringLiteral("teamviewer"), QStringLiteral("teamviewer")), {},
                                         QStringLiteral("conexão remota TeamViewer"));
        return;
    case 993:
        vk::shell::IniciaProgramaExterno(configSuporte(QStringLiteral("ammy"), QStringLiteral("ammyy")), {},
                                         QStringLiteral("conexão remota Ammy"));
        return;
    case 994:
    case 995: {
        const QString texto = configSuporte(codigo == 994 ? QStringLiteral("telefones") : QStringLiteral("whatsapp"));
        vk::ui::ShowMessage(texto.isEmpty() ? QStringLiteral("Contato do suporte não configurado.")
                                            : (codigo == 994 ? QStringLiteral("Telefones do suporte: ")
                                                             : QStringLiteral("WhatsApp do suporte: ")) + texto);
        return;
    }
    case 996:
        vk::shell::IniciaProgramaExterno(configSuporte(QStringLiteral("anydesk"), QStringLiteral("anydesk")), {},
                                         QStringLiteral("conexão remota AnyDesk"));
        return;
    }
}

void TfrmPrincipal::tmrMemoriaTimer()
{
    vk::os::trimMemory();
}

bool TfrmPrincipal::HorarioDeSuporte(const QDateTime& agora)
{
    const int dia = agora.date().dayOfWeek();
    const QTime h = agora.time();
    return dia <= 5 && h >= QTime(8, 0) && h < QTime(18, 0);
}

void TfrmPrincipal::tmrSuporteTimer()
{
    lblSuporte->setText(HorarioDeSuporte(QDateTime::currentDateTime()) ? QStringLiteral("Suporte: em atendimento")
                                                                       : QStringLiteral("Suporte: fora do horário"));
    // The automatic update runs only when its feature is installed.
    if (atualizacaoWeb) atualizacaoWeb();
}

void TfrmPrincipal::Mostrar_About_de_novo_layout(const QString& modo)
{
    if (!dtmAplicativo || !dtmGerencia) return;
    const QString usuario = dtmGerencia->Usuario.left(60);
    vk::db::Query q(dtmAplicativo->mainDb);
    q.setSql(QStringLiteral("SELECT C.CAMPO_INTEGER, C.MEMO_CONTRATO FROM CONFIG_GERAL C WHERE C.CAMPO_VALOR = :m "
                            "AND C.CAMPO_INTEGER > 0 AND NOT EXISTS (SELECT 1 FROM ATUALIZACAO_ITEM A "
                            "WHERE A.NRO_AT = 0 AND A.ID_AT = C.CAMPO_INTEGER AND A.NOME_AT = :u) ORDER BY C.CAMPO_INTEGER"));
    q.setParam(QStringLiteral("m"), QStringLiteral("MENSAGEM"));
    q.setParam(QStringLiteral("u"), usuario);
    QList<QPair<int, QString>> mensagens;
    for (q.Open(); !q.Eof(); q.Next())
        mensagens.append({q.FieldByName(QStringLiteral("CAMPO_INTEGER")).AsInteger(),
                          q.FieldByName(QStringLiteral("MEMO_CONTRATO")).AsString()});
    q.Close();
    for (const auto& [numero, texto] : mensagens) {
        TfrmAbout about(this);
        about.Modo = modo;
        about.Texto = texto;
        vk::ui::execModal(about);
        Operacao op(Contexto::doPrograma());
        op.aplicativo();
        vk::db::Query ins(dtmAplicativo->mainDb);
        ins.setSql(QStringLiteral("INSERT INTO ATUALIZACAO_ITEM (NRO_AT, ID_AT, DATA_AT, NOME_AT) VALUES (0, :i, :d, :u)"));
        ins.setParam(QStringLiteral("i"), numero);
        ins.setParam(QStringLiteral("d"), QDate::currentDate());
        ins.setParam(QStringLiteral("u"), usuario);
        ins.ExecSQL();
        Tger_uteis::gravou(op);
    }
}
