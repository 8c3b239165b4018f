#include "frmMerAtualizaPreco.h"

#include "integration/desks/rules/AtualizacaoCaixas.h"

#include "registers/common/CriaControle.h"

#include <base/frmfuncvkq.h>
#include <data/dtmAplicativo.h>
#include <platform/ui/ModalDoor.h>

#include <QCheckBox>
#include <QListWidget>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>

TFrmMerAtualizaPreco::TFrmMerAtualizaPreco(const Contexto& ctx, int modo, QWidget* parent)
    : JanelaCaixas(ctx, QStringLiteral("FrmMerAtualizaPreco"), 2, parent), m_modo(modo)
{
    setWindowTitle(QString::fromUtf8("Atualização de preços com os caixas"));
    pastaPrograma = PastaDoPrograma();
    auto* corpo = lstCaixas->parentWidget();
    auto* v = static_cast<QVBoxLayout*>(corpo->layout());
    chkEnviaSemValor = criaControle<QCheckBox>(corpo, QStringLiteral("chkEnviaSemValor"));
    chkEnviaSemValor->setText(QStringLiteral("Enviar mercadorias sem valor de venda"));
    chkEnviaSemValor->setChecked(true);
    chkEnviaSemValor->setVisible(modo == 0);
    v->insertWidget(v->indexOf(lstCaixas) + 1, chkEnviaSemValor);
    connect(btnAtualiza, &QToolButton::clicked, this, &TFrmMerAtualizaPreco::btnAtualizaClick);
}

void TFrmMerAtualizaPreco::FormActivate()
{
    m_caixas = vk::caixas::CaixasDoTipo(m_ctx.modAplicativo(), m_modo == 1);
    for (const vk::caixas::Caixa& c : m_caixas) adicionaLinha(c.linhaDaLista(), true);
    veste(QString::fromUtf8("Atualização de preços com os caixas"), QStringLiteral("ico-export.bmp"),
          QStringLiteral("Realizar o envio de dados para os caixas selecionados"));
}

QString TFrmMerAtualizaPreco::semCaixas() const
{
    return (m_modo == 1 ? QString::fromUtf8("Nenhum caixa do novo PDV cadastrado para receber os dados. ")
                        : QString::fromUtf8("Nenhum caixa cadastrado para receber os preços. "))
        + ondeCadastrar(m_modo == 1);
}

void TFrmMerAtualizaPreco::btnAtualizaClick()
{
    if (listaVazia() || m_caixas.isEmpty()) return;
    inicia(m_caixas.size());
    vk::caixas::Andamento andamento;
    andamento.status = [this](const QString& s) { status(s); };
    andamento.barra = [this](int tipo, int valor) { ajustaBarra(1, tipo, valor); };
    vk::caixas::AtualizacaoDosCaixas run(m_ctx, opcoesBase(chkEnviaSemValor->isChecked(), false), andamento, pastaPrograma);
    const bool parou = percorre([&](int i, QStringList& mensagens) {
        const vk::caixas::Caixa& c = m_caixas[i];
        const vk::caixas::AtualizacaoDoCaixa r = run.atualiza(c);
        mensagens = r.mensagens;
        if (!r.transferido) return QString();
        return c.modeloNovo() ? QStringLiteral("   ( Atualizado novo PDV )") : QStringLiteral("   ( Transferido )");
    });
    status(QString::fromUtf8("Concluindo operação"));
    QThread::msleep(500);
    termina();
    if (parou) mensagem(QString::fromUtf8("Atualização interrompida: os caixas desmarcados já receberam os arquivos; os demais não."));
}

void TFrmMerAtualizaPreco::Abre(const Contexto& ctx, int modo)
{
    ctx.modAplicativo().dtmConectBanco(true);
    TFrmMerAtualizaPreco form(ctx, modo);
    vk::ui::execModal(form);
}
