#pragma once
// Every item of the main window's menu picked in turn, as a user would on the running program,
// each window opened offscreen (shown, so its first activation runs) and left at once; every
// question answered with its refusal, so nothing is written. What a user must never meet is
// kept as a fault of the item: a system error (an exception out of the item, or its message),
// a data module missing, an engine's text in a message, a window that waits (no answer for a
// minute), or a chain of windows without end. A scenario may run it on its own databases.
#include <platform/ui/ModalDoor.h>
#include <shell/MenuPrincipal.h>
#include <shell/frmPrincipal.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>

#include <exception>

namespace vk::test {

class TodosOsMenus final : public vk::ui::ModalHook {
public:
    // Items left out: leaving the program, and the support items that start another program.
    static QStringList itensQueSaemDoPrograma()
    {
        return {QStringLiteral("Sair1"),   QStringLiteral("SuporteOnline1"),   QStringLiteral("TeamViewer1"),
                QStringLiteral("Ammy1"),   QStringLiteral("WhatsAppSuporte1"), QStringLiteral("AnyDesk1")};
    }

    TodosOsMenus() : m_anterior(vk::ui::modalHook()) { vk::ui::setModalHook(this); }
    ~TodosOsMenus() override { vk::ui::setModalHook(m_anterior); }
    TodosOsMenus(const TodosOsMenus&) = delete;
    TodosOsMenus& operator=(const TodosOsMenus&) = delete;

    // Opens every item the logged-in user may pick; answers the faults, one "item: fault" each.
    // Items shown disabled (no feature behind them) are listed in `desabilitados`.
    QStringList abreTodos(TfrmPrincipal& principal)
    {
        QStringList falhas;
        m_falhas = &falhas;
        QTimer vigia;
        vigia.setInterval(1000);
        QObject::connect(&vigia, &QTimer::timeout, [this] {
            // A window that waits for something nobody gives: said once, then closed.
            if (m_item.isEmpty() || m_relogio.elapsed() < 60000 || m_esperou) return;
            m_esperou = true;
            falha(QStringLiteral("a janela ficou esperando mais de um minuto"));
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        vigia.start();
        for (const ItemMenu& i : itensMenu()) {
            if (itensQueSaemDoPrograma().contains(i.nome)) continue;
            QAction* acao = principal.acao(i.nome);
            if (!acao || !acao->isVisible()) continue;
            if (!acao->isEnabled()) {
                desabilitados << i.nome;
                continue;
            }
            m_item = i.nome;
            m_janelas = 0;
            m_esperou = false;
            m_relogio.start();
            try {
                principal.executaItem(i.nome);
            } catch (const std::exception& e) {
                falha(QStringLiteral("Erro de sistema: ") + QString::fromUtf8(e.what()));
            }
            QCoreApplication::processEvents();
            abertos << i.nome;
            m_item.clear();
        }
        m_falhas = nullptr;
        return falhas;
    }

    QStringList abertos, desabilitados;
    QStringList textos; // the first line of every window shown, "item: text"

    int answer(QDialog& janela) override
    {
        const QString texto = vk::ui::dialogText(janela);
        textos << m_item + QStringLiteral(": ") + texto.section(QLatin1Char('\n'), 0, 1).simplified();
        if (texto.contains(QStringLiteral("Erro de sistema")) || texto.contains(QString::fromUtf8("Módulo de dados não criado")))
            falha(texto.simplified());
        else if (const QString motor = textoDoMotor(texto); !motor.isEmpty())
            falha(QStringLiteral("texto do banco de dados (") + motor + QStringLiteral("): ") + texto.simplified());
        if (++m_janelas > 40) {
            // Each refusal opened another window: the item never lets the user go.
            if (m_janelas == 41) falha(QStringLiteral("janelas sem fim"));
            return QDialog::Rejected;
        }
        // Shown as the user sees it: its first activation runs, and what it opens in turn.
        if (!qobject_cast<QMessageBox*>(&janela)) {
            janela.show();
            QCoreApplication::processEvents();
            janela.hide();
        }
        return QDialog::Rejected;
    }

    // The words of the engine's own messages, which a user must never read.
    static QString textoDoMotor(const QString& texto)
    {
        static const char* const kPalavras[] = {"Dynamic SQL", "SQL error",      "SQLCODE",      "Engine Code",  "engine code",
                                                "isc_",        "Token unknown",  "Column unknown", "Table unknown", "violation of",
                                                "conversion error", "arithmetic exception", "lock conflict", "deadlock",
                                                "no permission", "I/O error",     "unavailable database", "Undefined name",
                                                "Firebird::",  "std::",          "Unsuccessful execution"};
        for (const char* p : kPalavras)
            if (texto.contains(QLatin1String(p), Qt::CaseSensitive)) return QLatin1String(p);
        return {};
    }

private:
    void falha(const QString& o)
    {
        if (m_falhas) *m_falhas << m_item + QStringLiteral(": ") + o;
    }

    vk::ui::ModalHook* m_anterior;
    QStringList* m_falhas = nullptr;
    QString m_item;
    int m_janelas = 0;
    bool m_esperou = false;
    QElapsedTimer m_relogio;
};

} // namespace vk::test
