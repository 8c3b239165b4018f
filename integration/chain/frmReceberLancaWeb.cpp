#include "frmReceberLancaWeb.h"

#include "integration/chain/rules/EnvioLojasRede.h"

#include <base/frmfuncvkq.h>
#include <data/ConfigGeral.h>
#include <data/Operacao.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTime>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString ajuste(const Contexto& ctx, const char* chave)
{
    return ctx.configuracao().Busca_Valor_Referencia(QLatin1String(chave));
}

// The last run's date; empty counts as 01/01/1900.
QDate ultimoEnvio(const Contexto& ctx)
{
    const QDate d = QDate::fromString(ajuste(ctx, "RecWeb_UltimoDia").trimmed(), QStringLiteral("dd/MM/yyyy"));
    return d.isValid() ? d : QDate(1900, 1, 1);
}

// Writes settings in one operation of the main database.
bool gravaAjustes(const Contexto& ctx, const QList<std::pair<const char*, QString>>& valores)
{
    Operacao op(ctx);
    op.aplicativo();
    for (const auto& [chave, valor] : valores) ctx.configuracao().Grava_Valor_Referencia(QLatin1String(chave), valor);
    const vk::Gravacao g = op.commit();
    if (!g) vk::ui::ShowMessage(g.motivo());
    return bool(g);
}

} // namespace

TFrmReceberLancaWeb::TFrmReceberLancaWeb(const Contexto& ctx, QWidget* parent)
    : QDialog(parent), m_ctx(ctx), m_conexao(ctx)
{
    setObjectName(QStringLiteral("FrmReceberLancaWeb"));
    setWindowTitle(QString::fromUtf8("Lançar saldo de contas para WEB"));
    resize(900, 600);
    auto* v = new QVBoxLayout(this);

    auto* topo = new QHBoxLayout;
    btnSair = new QToolButton(this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setText(QStringLiteral("Sair"));
    btnSair->setToolTip(QStringLiteral("Fechar Janela"));
    const QString figura = QDir(vk::os::localPath(vk::os::programFolder())).filePath(QStringLiteral("ImagensFrente/sair.gif"));
    if (QFile::exists(figura)) {
        btnSair->setIcon(QIcon(figura));
        btnSair->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    }
    topo->addWidget(btnSair);
    auto* rotulos = new QVBoxLayout;
    lblUltimo = new QLabel(this);
    lblUltimo->setObjectName(QStringLiteral("lblUltimo"));
    lblTempo = new QLabel(this);
    lblTempo->setObjectName(QStringLiteral("lblTempo"));
    rotulos->addWidget(lblUltimo);
    rotulos->addWidget(lblTempo);
    topo->addLayout(rotulos);
    topo->addStretch();
    v->addLayout(topo);

    chkUpdateCli = new QCheckBox(QStringLiteral("Recadastrar cliente na base WEB"), this);
    chkUpdateCli->setObjectName(QStringLiteral("chkUpdateCli"));
    chkAtualizatodas = new QCheckBox(QStringLiteral("Atualizar todas as mercadorias"), this);
    chkAtualizatodas->setObjectName(QStringLiteral("chkAtualizatodas"));
    auto* opcoes = new QHBoxLayout;
    opcoes->addWidget(chkUpdateCli);
    opcoes->addWidget(chkAtualizatodas);
    opcoes->addStretch();
    v->addLayout(opcoes);

    auto* botoes = new QHBoxLayout;
    btnLancaWeb = new QPushButton(QStringLiteral("Atualizar dados para WEB"), this);
    btnLancaWeb->setObjectName(QStringLiteral("btnLancaWeb"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    btnCancelar->setEnabled(false);
    botoes->addWidget(btnLancaWeb);
    botoes->addWidget(btnCancelar);
    botoes->addStretch();
    v->addLayout(botoes);

    lblcliente = new QLabel(this);
    lblcliente->setObjectName(QStringLiteral("lblcliente"));
    lblat = new QLabel(this);
    lblat->setObjectName(QStringLiteral("lblat"));
    auto* linha = new QHBoxLayout;
    linha->addWidget(lblcliente, 1);
    linha->addWidget(lblat);
    v->addLayout(linha);
    p = new QProgressBar(this);
    p->setObjectName(QStringLiteral("p"));
    p->setRange(0, 500);
    p->setValue(0);
    v->addWidget(p);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName(QStringLiteral("Memo"));
    Memo->setReadOnly(true);
    v->addWidget(Memo, 1);
    lblCnpj = new QLabel(QStringLiteral("Cnpj principal: ") + ajuste(ctx, "recWeb_cnpj_principa"), this);
    lblCnpj->setObjectName(QStringLiteral("lblCnpj"));
    v->addWidget(lblCnpj);

    connect(btnSair, &QToolButton::clicked, this, [this] {
        if (!m_rodando) accept();
    });
    connect(btnLancaWeb, &QPushButton::clicked, this, [this] { btnLancaWebClick(); });
    connect(btnCancelar, &QPushButton::clicked, this, &TFrmReceberLancaWeb::btnCancelarClick);
    mostraUltimo();
    btnLancaWeb->setFocus();
}

void TFrmReceberLancaWeb::mostraUltimo()
{
    lblUltimo->setText(QString::fromUtf8("Último envio: ") + ajuste(m_ctx, "RecWeb_UltimoDia"));
    lblTempo->setText(QStringLiteral("Tempo aproximado para o envio: ") + ajuste(m_ctx, "RecWeb_UltimoTempo"));
}

void TFrmReceberLancaWeb::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape && m_rodando) {
        m_cancelar = true;
        return;
    }
    if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && !qobject_cast<QPushButton*>(focusWidget())
        && !qobject_cast<QToolButton*>(focusWidget())) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(e);
}

bool TFrmReceberLancaWeb::btnLancaWebClick()
{
    if (m_rodando) return false;
    m_rodando = true;
    m_cancelar = false;
    Memo->clear();
    btnLancaWeb->setEnabled(false);
    btnCancelar->setEnabled(true);
    // Between rows the window answers (the counter, "Cancelar"), so a long run can be stopped.
    const auto atende = [] { QApplication::processEvents(QEventLoop::ExcludeSocketNotifiers); };
    vk::rede::Acompanhamento a;
    a.memo = [this](const QString& t) { Memo->appendPlainText(t); };
    a.progresso = [this, atende](int valor, int maximo) {
        p->setMaximum(qMax(1, maximo));
        p->setValue(qMin(valor, p->maximum()));
        atende();
    };
    a.cliente = [this](const QString& t) { lblcliente->setText(t); };
    a.contador = [this](const QString& t) { lblat->setText(t); };
    a.cancelado = [this, atende] {
        atende();
        return m_cancelar;
    };
    vk::rede::OpcoesEnvio o;
    o.recadastrar = chkUpdateCli->isChecked();
    o.todasMercadorias = chkAtualizatodas->isChecked();

    QElapsedTimer tempo;
    tempo.start();
    const vk::rede::ResultadoEnvio r = vk::rede::executaEnvio(m_ctx, m_conexao, a, o);
    btnCancelar->setEnabled(false);
    btnLancaWeb->setEnabled(true);
    m_rodando = false;
    using Fim = vk::rede::ResultadoEnvio::Fim;
    if (r.fim == Fim::NaoConfigurado) vk::ui::ShowMessage(r.mensagem, QString::fromUtf8("Atenção"));
    else if (!r.mensagem.isEmpty()) vk::ui::ShowMessage(r.mensagem);
    // Only a run without failures is the last run: otherwise the start-up offer comes again.
    if (r.fim != Fim::Concluido || r.falhas > 0) return false;
    const QString decorrido = QTime(0, 0).addMSecs(int(tempo.elapsed())).toString(QStringLiteral("HH:mm:ss"));
    const bool ok = gravaAjustes(m_ctx, {{"RecWeb_UltimoDia", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))},
                                         {"RecWeb_UltimoTempo", decorrido}});
    mostraUltimo();
    return ok;
}

void TFrmReceberLancaWeb::Abre(const Contexto& ctx)
{
    TFrmReceberLancaWeb w(ctx);
    vk::ui::execModal(w);
}

void TFrmReceberLancaWeb::OfertaInicial(const Contexto& ctx)
{
    if (!TextoParaBooleano(ajuste(ctx, "recWeb_Habil_Saldo")) || !TextoParaBooleano(ajuste(ctx, "recWeb_carga_aut"))) return;
    const QDate ultimo = ultimoEnvio(ctx);
    if (ultimo >= QDate::currentDate()) return;
    if (vk::ui::AskYesNo(QString::fromUtf8("O último envio de contas para a base WEB foi em ") + ultimo.toString(QStringLiteral("dd/MM/yyyy"))
                             + QLatin1Char('\n') + QStringLiteral("Deseja realizar o envio de contas agora ?"),
                         QStringLiteral("Pergunta"))) {
        TFrmReceberLancaWeb w(ctx);
        vk::ui::showNow(w);
        w.btnLancaWebClick();
        w.close();
        return;
    }
    if (vk::ui::AskYesNo(QStringLiteral("Deseja marcar o dia como enviado ?"), QStringLiteral("Pergunta")))
        gravaAjustes(ctx, {{"RecWeb_UltimoDia", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))}});
}
