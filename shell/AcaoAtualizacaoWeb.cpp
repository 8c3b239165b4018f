/*
 * Connects the web update to the main program: a menu action that opens the release notes, and a
 * poll that the main window calls through the atualizacaoWeb hook. The poll limits its own rate,
 * checks that the setting allows it, then hands the update code its callbacks, version and
 * executable name. registraAtualizacaoWeb installs both, and encerraAtualizacaoWeb removes only
 * the poll.
 */
#include "AcaoAtualizacaoWeb.h"

#include "Instalacao.h"
#include "frmCreateFileVorlen.h"
#include "MenuPrincipal.h"
#include "frmPrincipal.h"

#include <base/frmfuncvkq.h>
#include <core/frmRdp.h>
#include <data/ConfigGeral.h>
#include <data/Contexto.h>
#include <data/dtmGerencia.h>
#include <integration/update/frmAtualizacoes.h>
#include <integration/update/rules/AtualizacaoWeb.h>
#include <platform/db/DbError.h>
#include <platform/ui/ModalDoor.h>

#include <QCoreApplication>
#include <QFileInfo>

// With `ultimo` at 1000, a call at 1900 is refused (900 seconds) and one at 1901 is let through. A
// negative `ultimo` lets the first call pass. `ultimo` changes only when the turn is granted.
bool atualizacaoWebNaVez(int agora, int& ultimo)
{
    // Seconds of the day: after midnight the count starts again.
    if (ultimo >= 0 && agora >= ultimo && agora - ultimo <= 900) return false;
    ultimo = agora;
    return true;
}

void registraAtualizacaoWeb()
{
    // "Gerência / Atualizações do sistema": the release notes received.
    RegistraAcaoMenu(QStringLiteral("Atualizaesdosistema1"), [] {
        const Contexto ctx = Contexto::doPrograma();
        if (!ctx.aplicativo) return;
        if (frmRdp) {
            TfrmAtualizacoes::Abre(ctx, *frmRdp);
        } else {
            // This temporary form has to live until Abre returns, as it is passed by reference.
            TfrmRdp rdp;
            TfrmAtualizacoes::Abre(ctx, rdp);
        }
    });
    TfrmPrincipal::atualizacaoWeb = [] {
        // Static, so the last turn is remembered between calls of the hook.
        static int ultimo = -1;
        if (!atualizacaoWebNaVez(SegundosDoDia(), ultimo)) return;
        const Contexto ctx = Contexto::doPrograma();
        if (!ctx.config || !dtmGerencia) return;
        // Read again at each turn, so a changed setting works without a restart. The turn is
        // already spent here, so switching it on may take until the next one to show.
        if (ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("ATUALIZAR_WEB_AUTO")).trimmed().toUpper() != QLatin1String("SIM")) return;
        vk::atualizacao::Ganchos g;
        g.pergunta = [](const QString& t) { return vk::ui::AskYesNo(t, QStringLiteral("Pergunta")); };
        g.executaCreateFile = [] {
            try {
                // Declared before the form, so it is destroyed after it.
                ModulosDaAtualizacao modulos;
                TfrmCreateFileVorlen form;
                form.Executa_as_Atiualizacao(false, 0);
                return true;
            } catch (const vk::db::DbError&) {
                // A database error becomes a "no" to the update code instead of an exception
                // passing through it.
                return false;
            }
        };
        const QString versao = ctx.configuracao().Busca_Valor_Referencia(QStringLiteral("VersaoVorlen")).trimmed();
        g.versao = versao.isEmpty() ? vk::shell::kVersaoPrograma : versao;
        g.executavel = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
        try {
            vk::atualizacao::TfrmAtualizacaoWeb atualizacao(ctx, g);
            atualizacao.Procura_atualizacao_do_emissor(SoNumeros(dtmGerencia->tblEmpresa.FieldByName(QStringLiteral("CNPJ")).AsString()));
        } catch (const vk::db::DbError&) {
            // A poll that failed is tried again at the next turn; the timer never stops the program.
        }
        if (frmPrincipal) frmPrincipal->Mostrar_About_de_novo_layout(QStringLiteral("MENSAGEM"));
    };
}

void encerraAtualizacaoWeb() { TfrmPrincipal::atualizacaoWeb = nullptr; }
