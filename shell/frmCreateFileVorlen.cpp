#include "frmCreateFileVorlen.h"

#include "frmPrincipal.h"

#include <core/negocio/frmFuncoesAplicativo.h>
#include <core/ger_uteis.h>
#include <data/dtmNFE.h>
#include <data/dtmReceber.h>
#include <data/frmPathIB.h>
#include <platform/ui/ModalDoor.h>
#include <schema/Structure.h>

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QLatin1String(nome));
    return b;
}

} // namespace

TfrmCreateFileVorlen::TfrmCreateFileVorlen(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmCreateFileVorlen"));
    setWindowTitle(QStringLiteral("Atualização da estrutura de dados"));
    setMinimumWidth(qMax(360, fontMetrics().horizontalAdvance(windowTitle()) + 200)); // the whole title shows

    pgcAtualizacao = new QTabWidget(this);
    pgcAtualizacao->setObjectName(QStringLiteral("pgcAtualizacao"));

    auto* tabAtualiza = new QWidget;
    lblPasso = new QLabel(tabAtualiza);
    lblPasso->setObjectName(QStringLiteral("lblPasso"));
    pgbAtualizacao = new QProgressBar(tabAtualiza);
    pgbAtualizacao->setObjectName(QStringLiteral("pgbAtualizacao"));
    pgbAtualizacao->setRange(vk::schema::kVersaoBase, vk::schema::kVersaoAtual);
    memoResultado = new QPlainTextEdit(tabAtualiza);
    memoResultado->setObjectName(QStringLiteral("memoResultado"));
    memoResultado->setReadOnly(true);
    btnExecutar = botao(tabAtualiza, "btnExecutar", QStringLiteral("Executar"));
    auto* l1 = new QVBoxLayout(tabAtualiza);
    l1->addWidget(lblPasso);
    l1->addWidget(pgbAtualizacao);
    l1->addWidget(memoResultado);
    l1->addWidget(btnExecutar, 0, Qt::AlignRight);
    pgcAtualizacao->addTab(tabAtualiza, QStringLiteral("Atualização"));

    auto* tabAcoes = new QWidget;
    btnAjustaViewPdv = botao(tabAcoes, "btnAjustaViewPdv", QStringLiteral("Ajustar View do produto PDV"));
    btnSincronizaClientes = botao(tabAcoes, "btnSincronizaClientes", QStringLiteral("Sincronizar todos os clientes - tabela TMP"));
    btnCbenef = botao(tabAcoes, "btnCbenef", QStringLiteral("Grava cBenef tabela de relação"));
    btnNcm2020 = botao(tabAcoes, "btnNcm2020", QStringLiteral("Atualiza tabela NCM 2020"));
    auto* l2 = new QVBoxLayout(tabAcoes);
    for (QPushButton* b : {btnAjustaViewPdv, btnSincronizaClientes, btnCbenef, btnNcm2020}) l2->addWidget(b);
    l2->addStretch();
    pgcAtualizacao->addTab(tabAcoes, QStringLiteral("Ações especificas"));

    btnFechar = botao(this, "btnFechar", QStringLiteral("Fechar"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(pgcAtualizacao);
    l->addWidget(btnFechar, 0, Qt::AlignRight);

    // Messages of the steps: plain boxes, and the program's confirmation window where a caption
    // is named (button "Fechar" for notices, "Confirma"/"Cancela" for questions).
    regras.ganchos.mensagem = [](const QString& texto) { vk::ui::ShowMessage(texto); };
    regras.ganchos.aviso = [](const QString& texto, const QString& caption) {
        if (ger_uteis) ger_uteis->Confirma(texto, caption, 3);
        else vk::ui::ShowMessage(texto, caption);
    };
    regras.ganchos.pergunta = [](const QString& texto, const QString& caption) {
        if (ger_uteis) return ger_uteis->Confirma(texto, caption, 12);
        return vk::ui::AskYesNo(texto, caption);
    };
    if (!regras.ganchos.createTableCst)
        regras.ganchos.createTableCst = [](const QString& tabela) {
            if (!frmFuncoesAplicativo) return;
            if (const Veredicto v = frmFuncoesAplicativo->create_table_Cst(tabela); !v.livre()) vk::ui::ShowMessage(v.texto);
        };
    regras.ganchos.progresso = [this](int numero) {
        pgbAtualizacao->setValue(numero);
        lblPasso->setText(QStringLiteral("Atualização %1").arg(numero));
        QCoreApplication::processEvents();
    };

    connect(btnExecutar, &QPushButton::clicked, this, [this] { Executa_as_Atiualizacao(); });
    connect(btnAjustaViewPdv, &QPushButton::clicked, this, [this] { regras.btnAjustaViewPdv(); });
    connect(btnSincronizaClientes, &QPushButton::clicked, this, [this] { regras.btnSincronizaClientes(); });
    connect(btnCbenef, &QPushButton::clicked, this, [this] { regras.btnCbenef(); });
    connect(btnNcm2020, &QPushButton::clicked, this, [this] { regras.btnNcm2020(); });
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

QString TfrmCreateFileVorlen::executaNoFormulario()
{
    btnExecutar->setEnabled(false);
    const QString texto = regras.Executa_as_Atualizacao();
    pgbAtualizacao->setValue(vk::schema::kVersaoAtual);
    lblPasso->setText(QString());
    memoResultado->setPlainText(texto);
    btnExecutar->setEnabled(true);
    return texto;
}

QString TfrmCreateFileVorlen::Executa_as_Atiualizacao(bool, int)
{
    const QString texto = executaNoFormulario();
    vk::ui::ShowMessage(texto);
    return texto;
}

QString TfrmCreateFileVorlen::atualizaNaAbertura(bool visivel)
{
    if (visivel) vk::ui::showNow(*this);
    const QString texto = executaNoFormulario();
    hide();
    return texto;
}

ModulosDaAtualizacao::ModulosDaAtualizacao()
{
    if (!dtmReceber) m_receber = std::make_unique<TdtmReceber>(*frmPathIB);
    if (!dtmNFE) m_nfe = std::make_unique<TdtmNFE>(*frmPathIB);
}

ModulosDaAtualizacao::~ModulosDaAtualizacao() = default;

void AcaoAtualizacaoEstrutura()
{
    ModulosDaAtualizacao modulos;
    TfrmCreateFileVorlen form;
    if (frmPrincipal) frmPrincipal->MostraFormFilho(form);
    else vk::ui::execModal(form);
}
