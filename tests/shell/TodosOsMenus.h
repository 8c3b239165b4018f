#pragma once
// Every item of the main window's menu picked in turn, as a user would on the running program,
// each window opened offscreen (shown, so its first activation runs) and left at once; every
// question answered with its refusal, so nothing is written. What a user must never meet is
// kept as a fault of the item: a system error (an exception out of the item, or its message),
// a data module missing, an engine's text in a message, a window that waits (no answer for a
// minute), or a chain of windows without end. A scenario may run it on its own databases.
// What a newcomer must not read either is listed apart (`textosCrus`): a grid column captioned
// with a raw field name, and a caption or message with a word missing its accent.
#include "tests/support/BancosAbertos.h"

#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>
#include <shell/Instalacao.h>
#include <shell/MenuPrincipal.h>
#include <shell/frmPrincipal.h>

#include <platform/ui/DataSetModel.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QTreeView>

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
        // The windows that connect to a database the program does not hold find it open.
        const BancosAbertos bancos(vk::os::localPath(vk::shell::kPastaBancos));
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
            // Windows left open beside the main one (not modal) are read as well.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != &principal && w->isVisible() && !qobject_cast<QMessageBox*>(w)) examina(*w);
            abertos << i.nome;
            m_item.clear();
        }
        m_falhas = nullptr;
        return falhas;
    }

    QStringList abertos, desabilitados;
    QStringList textos; // the first line of every window shown, "item: text"
    QStringList textosCrus; // "item: where: text" for raw grid captions and words without accents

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
        if (auto* caixa = qobject_cast<QMessageBox*>(&janela)) {
            cru(QStringLiteral("mensagem"), caixa->text());
            cru(QStringLiteral("mensagem"), caixa->informativeText());
        } else {
            janela.show();
            QCoreApplication::processEvents();
            examina(janela);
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

    // A grid caption that is a field's name as the database spells it: upper case, digits and
    // underscores with an underscore, or the dataset's own field name left as the caption.
    static bool captionCru(const QString& caption, const QString& campo = {})
    {
        static const QRegularExpression nomeDeCampo(QStringLiteral("^[A-Z][A-Z0-9_]*$"));
        if (!nomeDeCampo.match(caption).hasMatch()) return false;
        return caption.contains(QLatin1Char('_')) || caption == campo;
    }

    // The first word of the text that is written without its accent ("nao", "Titulos"), whole
    // words only, any case; empty when none.
    static QString palavraSemAcento(const QString& texto)
    {
        static const QRegularExpression palavras(
            QStringLiteral("\\b(nao|titulos?|enderecos?|paginas?|numeros?|operacao|operacoes|configuracao|configuracoes|"
                           "relatorios?|codigos?|descricao|descricoes|situacao|emissao|cartao|cartoes|precos?|"
                           "informacao|informacoes|atencao|usuarios?|historicos?|funcao|funcoes|opcao|opcoes|"
                           "movimentacao|servicos?|periodo|razao|invalid[oa]s?|"
                           "unitario|veiculos?|credito|debito|saida|saidas|inicio|exclusao|alteracao|inclusao|"
                           "impressao|transacao|observacao|observacoes|comissao|condicao|condicoes|sera|voce|"
                           "possivel|disponivel|necessario|obrigatorio|padrao|conexao)\\b"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
        const QRegularExpressionMatch m = palavras.match(texto);
        return m.hasMatch() ? m.captured(1) : QString();
    }

    // Captions the screens spell as the shops have always read them, kept letter for letter.
    static const QSet<QString>& grafiasDasTelas()
    {
        static const QSet<QString> g{
            QStringLiteral("(-) Saidas"),
            QStringLiteral("Cadastro de Bandeiras de Cartao de Crédito para - PDV de mercado"),
            QStringLiteral("Cadastro de cartoes de crédito"),
            QStringLiteral("Cadastro de veiculos"),
            QStringLiteral("Codigo"),
            QStringLiteral("Codigo MAPA"),
            QStringLiteral("Codigo NCM"),
            QStringLiteral("Codigo da Bandeira"),
            QStringLiteral("Codigo do vendedor"),
            QStringLiteral("Comissao de vendedores p/ contas a receber"),
            QStringLiteral("Configuracao TEF"),
            QStringLiteral("Configuracao de Senhas"),
            QStringLiteral("Configuracoes diversas"),
            QStringLiteral("Data Saida"),
            QStringLiteral("Endereco dos arquivos"),
            QStringLiteral("Estorno de Titulos / Parcelas"),
            QStringLiteral("Historico"),
            QStringLiteral("Imprimir historico complementar"),
            QStringLiteral("Imprimir relatorio modelo bobina"),
            QStringLiteral("Nome do produto - Inicio"),
            QStringLiteral("Nome do produto - inicio"),
            QStringLiteral("Nosso Numero"),
            QStringLiteral("Notas / Veiculos / Seguro"),
            QStringLiteral("Operacao"),
            QStringLiteral("Outros dados do veiculo"),
            QStringLiteral("Periodo"),
            QStringLiteral("Periodo de análise das vendas"),
            QStringLiteral("Periodo de apuração"),
            QStringLiteral("Periodo de emissão do relatório"),
            QStringLiteral("Periodo de processamento"),
            QStringLiteral("Placa veiculo"),
            QStringLiteral("Processar ordem de servico"),
            QStringLiteral("Relatorio com itens"),
            QStringLiteral("Relatorio de recebimentos"),
            QStringLiteral("Relatorio por clientes"),
            QStringLiteral("Relatorio última compra"),
            QStringLiteral("Saida do SPED"),
            QStringLiteral("Seguro / Veiculos"),
            QStringLiteral("Texto pesquisado no inicio do campo"),
            QStringLiteral("Titulos de nota fiscal"),
            QStringLiteral("Ultimo Periodo:"),
            QStringLiteral("Valor de saidas")};
        return g;
    }

private:
    void cru(const QString& onde, const QString& texto)
    {
        if (m_item.isEmpty() || texto.isEmpty() || grafiasDasTelas().contains(texto.simplified())) return;
        if (const QString p = palavraSemAcento(texto); !p.isEmpty())
            anotaCru(onde + QStringLiteral(": \"") + p + QStringLiteral("\" em \"") + texto.simplified().left(120) + QLatin1Char('"'));
    }
    void anotaCru(const QString& o)
    {
        const QString linha = m_item + QStringLiteral(": ") + o;
        if (!textosCrus.contains(linha)) textosCrus << linha;
    }

    // Every grid header and every caption the user sees on the window.
    void examina(QWidget& janela)
    {
        const QString nome = janela.metaObject()->className();
        cru(nome, janela.windowTitle());
        for (QWidget* w : janela.findChildren<QWidget*>()) {
            if (!w->isVisibleTo(&janela)) continue;
            if (auto* l = qobject_cast<QLabel*>(w)) cru(nome, l->text());
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) cru(nome, b->text().remove(QLatin1Char('&')));
            else if (auto* g = qobject_cast<QGroupBox*>(w)) cru(nome, g->title());
            else if (auto* t = qobject_cast<QTabWidget*>(w)) {
                for (int i = 0; i < t->count(); ++i) cru(nome, t->tabText(i).remove(QLatin1Char('&')));
            }
            QHeaderView* cabecalho = nullptr;
            if (auto* v = qobject_cast<QTableView*>(w)) cabecalho = v->horizontalHeader();
            else if (auto* v = qobject_cast<QTreeView*>(w)) cabecalho = v->header();
            if (!cabecalho || !cabecalho->model() || cabecalho->isHidden()) continue;
            QAbstractItemModel* modelo = cabecalho->model();
            auto* dados = qobject_cast<vk::ui::DataSetModel*>(modelo);
            const QString grade = nome + QStringLiteral(".") + w->objectName();
            for (int c = 0; c < modelo->columnCount(); ++c) {
                if (cabecalho->isSectionHidden(c) || cabecalho->sectionSize(c) == 0) continue;
                const QString caption = modelo->headerData(c, Qt::Horizontal).toString();
                // A grid without its own columns, or a column without its caption, shows the
                // dataset's field name.
                const bool semCaption = dados && (!dados->hasOwnColumns() || dados->column(c).caption.trimmed().isEmpty());
                const QString campo = semCaption ? caption : QString();
                if (captionCru(caption, campo)) anotaCru(grade + QStringLiteral(": coluna \"") + caption + QLatin1Char('"'));
                else cru(grade, caption);
            }
        }
    }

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
