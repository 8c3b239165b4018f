#include "FaixaProgressoEfd.h"

#include <platform/ui/PacedBar.h>
#include <taxfiles/writers/rules/EscritorEfd.h>

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

FaixaProgressoEfd::FaixaProgressoEfd(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FaixaProgressoEfd"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(420, 80);
    p = new vk::ui::PacedBar(this);
    p->setObjectName(QStringLiteral("p"));
    p->setRange(0, 500);
    p->setValue(0);
    p->setTextVisible(false);
    lblLin = new QLabel(this);
    lblLin->setObjectName(QStringLiteral("lblLin"));
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setObjectName(QStringLiteral("btnCancelar"));
    connect(btnCancelar, &QPushButton::clicked, this, [this] { m_cancelado = true; });
}

void FaixaProgressoEfd::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // The bar across the strip at the top, the label under it, "Cancelar" at the right.
    const int botao = btnCancelar->sizeHint().width() + 10;
    p->setGeometry(5, 10, std::max(100, width() - 35 - botao), 30);
    btnCancelar->setGeometry(width() - botao - 10, 10, botao, 30);
    lblLin->setGeometry(50, 42, std::max(100, width() - 60), 24);
}

void FaixaProgressoEfd::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        m_cancelado = true;
        return;
    }
    QWidget::keyPressEvent(e);
}

void FaixaProgressoEfd::reinicia()
{
    m_cancelado = false;
    p->restart();
    lblLin->clear();
}

void FaixaProgressoEfd::acompanha(vk::sped::EscritorEfd& escritor)
{
    reinicia();
    escritor.progresso = [this](QChar modo, int posicao, int linhas) { return passo(modo, posicao, linhas); };
}

bool FaixaProgressoEfd::passo(QChar modo, int posicao, int linhas)
{
    // The label is drawn with the bar at the next paced step: painting it at once every 500
    // lines took about a twentieth of a run.
    if (modo == QLatin1Char('C') && posicao == 0 && linhas > 0)
        lblLin->setText(QString::fromUtf8(vk::sped::kRotuloLinhas) + QString::number(linhas));
    p->step(posicao);
    return !m_cancelado;
}
