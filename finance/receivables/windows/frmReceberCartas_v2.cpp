/*
 * Edits the five letter texts kept in the first CONFIG row, one text box per tab. The window moves
 * between a reading state and an editing state, both set by Habilita_desabilita_painel: Editar
 * reloads and unlocks, Salvar writes and locks, Cancelar reloads and locks. carrega and
 * btnSalvarClick must choose the same row, so both take the first by CODIGO. Column names, tab
 * titles and text boxes are matched by index from 0 to 4.
 */
#include "frmReceberCartas_v2.h"

#include <core/ger_uteis.h>
#include <data/Operacao.h>
#include <data/dtmReceber.h>
#include <platform/db/DbError.h>
#include <platform/db/Query.h>

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>

// The order is shared with kAbas, with memos and with the parameters c0 to c4 of the save. Moving
// a name here without moving the others would store a letter in another one's column.
const char* const TfrmReceberCartas_v2::kColunas[5] = {"CARTA1", "CARTA2", "CARTA3", "CARTAANIVERSARIO", "CARTANEGATIVO"};

namespace {
const char* const kAbas[5] = {"Primeira carta", "Segunda carta", "Terceira carta", "Carta de aniversário", "Negativado SPC"};
}

TfrmReceberCartas_v2::TfrmReceberCartas_v2(const Contexto& ctx, QWidget* parent)
    : JanelaCaixa(QStringLiteral("frmReceberCartas_v2"), QStringLiteral("Cartas"), parent), m_ctx(ctx)
{
    resize(900, 600);
    btnVoltar = botao("btnVoltar");
    btnEditar = botao("btnEditar");
    btnSalvar = botao("btnSalvar");
    btnCancelar = botao("btnCancelar");
    pgcCartas = new QTabWidget(corpo);
    pgcCartas->setObjectName(QStringLiteral("pgcCartas"));
    pgcCartas->setGeometry(10, 10, 880, 520);
    for (int i = 0; i < 5; ++i) {
        // Created without a parent; addTab gives it to the tab widget, while memos keeps a plain
        // pointer for loading and saving.
        memos[i] = new QPlainTextEdit;
        memos[i]->setObjectName(QStringLiteral("mem") + QLatin1String(kColunas[i]));
        pgcCartas->addTab(memos[i], QString::fromUtf8(kAbas[i]));
    }
    connect(btnVoltar, &QToolButton::clicked, this, [this] { accept(); });
    connect(btnEditar, &QToolButton::clicked, this, &TfrmReceberCartas_v2::btnEditarClick);
    connect(btnSalvar, &QToolButton::clicked, this, &TfrmReceberCartas_v2::btnSalvarClick);
    connect(btnCancelar, &QToolButton::clicked, this, &TfrmReceberCartas_v2::btnCancelarClick);
    Habilita_desabilita_painel(1);
}

void TfrmReceberCartas_v2::FormActivate()
{
    veste(*m_ctx.dialogosEmUso(), QStringLiteral("Configuração de carta de cobrançaa"),
          {{QStringLiteral("Voltar"), QString(), btnVoltar},
           {QStringLiteral("Pipe"), QString(), nullptr},
           {QStringLiteral("Editar"), QStringLiteral("cartas"), btnEditar},
           {QStringLiteral("Salvar"), QStringLiteral("cartas"), btnSalvar},
           {QStringLiteral("Cancelar"), QStringLiteral("cartas"), btnCancelar},
           {QStringLiteral("Pipe"), QString(), nullptr}});
    carrega();
}

// When CONFIG has no row the map is empty, each lookup gives an empty text and the five boxes are
// cleared.
void TfrmReceberCartas_v2::carrega()
{
    TdtmReceber& r = m_ctx.modReceber();
    r.dtmConectBanco(true);
    const QVariantMap l = r.primeiraLinha(QStringLiteral("CONFIG"), QStringLiteral("1 = 1"), {},
                                          QStringLiteral("CARTA1, CARTA2, CARTA3, CARTAANIVERSARIO, CARTANEGATIVO"), QStringLiteral("CODIGO"));
    for (int i = 0; i < 5; ++i) memos[i]->setPlainText(l.value(QLatin1String(kColunas[i])).toString());
}

void TfrmReceberCartas_v2::Habilita_desabilita_painel(int estado)
{
    // State 1 is reading; any other value counts as editing. Voltar is disabled while editing, so
    // the toolbar then offers saving or cancelling.
    const bool leitura = estado == 1;
    btnEditar->setEnabled(leitura);
    btnVoltar->setEnabled(leitura);
    btnSalvar->setEnabled(!leitura);
    btnCancelar->setEnabled(!leitura);
    for (QPlainTextEdit* m : memos) m->setReadOnly(leitura);
}

void TfrmReceberCartas_v2::btnEditarClick()
{
    // Read again before unlocking, so editing starts from the texts as stored now and not as they
    // were when the window opened.
    carrega();
    Habilita_desabilita_painel(2);
    memos[pgcCartas->currentIndex()]->setFocus();
}

void TfrmReceberCartas_v2::btnSalvarClick()
{
    Operacao op(m_ctx);
    TdtmReceber& r = op.receber();
    QVariantMap p;
    for (int i = 0; i < 5; ++i) p.insert(QStringLiteral("c%1").arg(i), memos[i]->toPlainText());
    // Runs on the operation's own connection and transaction, so the statement is kept or dropped
    // together with op.
    const auto executa = [&](const QString& sql, const QVariantMap& params) {
        vk::db::Query q(r.mainDb, sql, params, &r.mainTx);
        q.ExecSQL();
    };
    try {
        // The first row, as the reports read it; an empty table gets its row.
        const QVariantMap l = r.primeiraLinha(QStringLiteral("CONFIG"), QStringLiteral("1 = 1"), {}, QStringLiteral("CODIGO"), QStringLiteral("CODIGO"));
        const QString sets = QStringLiteral("CARTA1 = :c0, CARTA2 = :c1, CARTA3 = :c2, CARTAANIVERSARIO = :c3, CARTANEGATIVO = :c4");
        // Three cases: no row, a first row whose CODIGO is null, and a normal row. The null needs
        // its own statement because in SQL "CODIGO = :cod" does not match a null, and the update
        // would change nothing.
        if (l.isEmpty()) {
            executa(QStringLiteral("INSERT INTO CONFIG (CODIGO, CARTA1, CARTA2, CARTA3, CARTAANIVERSARIO, CARTANEGATIVO) "
                                   "VALUES (1, :c0, :c1, :c2, :c3, :c4)"), p);
        } else if (l.value(QStringLiteral("CODIGO")).isNull()) {
            executa(QStringLiteral("UPDATE CONFIG SET ") + sets + QStringLiteral(" WHERE CODIGO IS NULL"), p);
        } else {
            // Added in this branch alone, as the other two statements have no :cod to bind.
            p.insert(QStringLiteral("cod"), l.value(QStringLiteral("CODIGO")));
            executa(QStringLiteral("UPDATE CONFIG SET ") + sets + QStringLiteral(" WHERE CODIGO = :cod"), p);
        }
    } catch (const vk::db::DbError&) {
        Tger_uteis::mostraFalhaGravacao(QString());
        return;
    }
    // If the work was not kept, the window stays in the editing state with the typed texts still
    // in the boxes.
    if (!Tger_uteis::gravou(op)) return;
    Habilita_desabilita_painel(1);
}

void TfrmReceberCartas_v2::btnCancelarClick()
{
    carrega();
    Habilita_desabilita_painel(1);
}
