#include "PecasJanelaVendas.h"

#include <reports/common/rules/ValoresDigitados.h>

#include <core/ger_uteis.h>

#include <QComboBox>
#include <QListWidget>
#include <QToolButton>

#include <algorithm>

namespace vk::relatorios::vendas {

QListWidget* listaFixa(QWidget* pai, const char* nome, const QStringList& itens, int largura, int alturaMaxima)
{
    auto* l = new QListWidget(pai);
    l->setObjectName(QLatin1String(nome));
    l->addItems(itens);
    l->setFixedSize(largura, std::min(18 * int(itens.size()) + 6, alturaMaxima));
    return l;
}

QToolButton* busca(QWidget* pai, const char* nome, const QString& dica)
{
    auto* b = new QToolButton(pai);
    b->setObjectName(QLatin1String(nome));
    b->setText(QStringLiteral("..."));
    b->setToolTip(dica);
    return b;
}

QString msgFiltro(const QString& filtro, const char* texto)
{
    return filtro + QStringLiteral(": ") + QString::fromUtf8(texto);
}

void escolheBuscado(const Contexto& ctx, QComboBox* destino, const QString& tipo, const QString& padrao,
                    const QString& campo, const QString& tabela)
{
    Tger_uteis* u = ctx.dialogosEmUso();
    if (!u)
        return;
    const auto codigo = inteiroDigitado(u->Busca_valor_do_registro(tipo, padrao, tabela, campo));
    if (!codigo)
        return;
    const int i = destino->findData(*codigo);
    if (i >= 0)
        destino->setCurrentIndex(i);
}

} // namespace vk::relatorios::vendas
