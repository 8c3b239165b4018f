// The invoice list's issue and the buttons on the issued document (consultation, PDF,
// correction letter). The number and the renaming of the titles are committed before the
// document leaves; the invoice is marked issued only when the emitter validated it.
#include "EmissaoNota.h"
#include "LayoutsComunicacao.h"
#include "PreenchimentoNota.h"
#include "frmVendasBDv40_v2.h"
#include "frmVendasBDv40_v2_NotasPendentes.h"
#include "frmVendasBDv40_doc_auxiliar.h"

#include <base/frmfuncvkq.h>
#include <core/frmFuncoesAplicativo.h>
#include <core/frmRdp.h>
#include <core/ger_uteis.h>
#include <data/ConfigGeral.h>
#include <data/dtmAplicativo.h>
#include <fiscal/nfe/frmNFECartaCorrecao.h>
#include <fiscal/nfe/frmPrintNotasQel.h>
#include <platform/db/Query.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QCheckBox>
#include <QDir>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QUrl>

namespace {

// A null store reads as an empty string, so callers need no null test of their own. Those that
// want a number put a "0" in front of the text, which makes an unset key read as 0.
QString cfg(ConfigGeralStore* c, const char* chave) { return c ? c->Busca_Valor_Referencia(QLatin1String(chave)) : QString(); }

void mensagem(const Contexto& ctx, const QString& texto)
{
    if (Tger_uteis* u = ctx.dialogosEmUso()) u->Confirma(texto, QStringLiteral("Mensagem"), 3);
    else vk::ui::ShowMessage(texto, QStringLiteral("Mensagem"));
}

// "edtNota_I_E_TC": its first two characters as a number 0 to 3.
int importacaoDaConfig(ConfigGeralStore* c)
{
    // The "0" in front keeps toInt on a digit when the key is unset, and qBound cuts the rest:
    // "15" becomes "015", is read as 15 and ends as 3.
    return qBound(0, (QStringLiteral("0") + SoNumeros(cfg(c, "edtNota_I_E_TC").left(2))).toInt(), 3);
}

bool abre(const QString& arquivo)
{
    // When abreArquivo is set it takes the place of the desktop's opener. Its result goes back
    // unchanged, because btnPrintPdfClick shows its "não localizado" message on false.
    if (TfrmVendasBDv40_v2::abreArquivo) return TfrmVendasBDv40_v2::abreArquivo(arquivo);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(arquivo));
}

// The emitting company's CNPJ digits: the company's own, else the emitter's setting.
QString cnpjEmitente(const Contexto& ctx, TfrmPrintNotasQel& console, int codEmp)
{
    QString cnpj;
    if (TfrmFuncoesAplicativo* f = ctx.funcoesEmUso()) cnpj = f->Load_CNPJ_Empresa(codEmp);
    // The setting is used both when no functions object is in use and when the company has no CNPJ
    // of its own.
    if (cnpj.isEmpty()) cnpj = console.emissor().linhaConfig().value(QStringLiteral("CNPJ_EMI")).toString();
    // The console is asked by digits alone, so "11.222.333/0001-44" goes out as "11222333000144".
    return cnpj.remove(QRegularExpression(QStringLiteral("\\D")));
}

} // namespace

// Chooses one of three routes for the click. The model is read again from the settings each time
// and left in m_modelo, which emiteNotaAtual and emitePendentes take as already set; calling
// either of them without passing here would use the model of an earlier click.
void TfrmVendasBDv40_v2::btnPrintNfeClick()
{
    if (!m_notas->Active() || m_notas->IsEmpty()) return;
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    // Nine digits at most keep the value inside an int (999999999 is below 2147483647). "55" is
    // read as "055", which gives 55, and an unset key gives model 0.
    m_modelo = (QStringLiteral("0") + SoNumeros(cfg(c, "edtModeloNota"))).left(9).toInt();
    const bool servico = m_notas->FieldByName(QStringLiteral("E_NFSE")).AsString().trimmed() == QLatin1String("T");
    // Tested before the pending box, so a service invoice under the cursor goes to the portal even
    // with "Notas Pendentes" ticked.
    if (TextoParaBooleano(cfg(c, "chkNfse_numerama")) && servico) return emiteNfsePortal();
    if (chkPendentes->isChecked()) return emitePendentes();
    emiteNotaAtual();
}

// Issues the invoice under the cursor: reads it, numbers it, fills the document record, prints or
// sends it, and marks it issued when that succeeded. The order matters because the document
// carries the number, and the mark depends on the emitter's answer. nroVen is copied at the start
// so that the list can be reopened on the same invoice whatever happens in between.
void TfrmVendasBDv40_v2::emiteNotaAtual()
{
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    if (!funcoes) return;
    const int nroVen = m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsInteger();
    std::optional<vk::notas::NotaParaEmitir> n = vk::notas::leNotaParaEmitir(
        m_ctx.modAplicativo(), nroVen, m_notas->FieldByName(QStringLiteral("INTEGRADOR")).AsInteger(), m_notas->FieldByName(QStringLiteral("COD_CLI")).AsInteger());
    if (!n) return;
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    const int modelo = m_modelo;
    const bool nfe = vk::notas::modeloNfe(modelo), layout = vk::notas::modeloLayout(modelo);
    TfrmPrintNotasQel* console = frmPrintNotasQel;
    // Tested before the numbering, so that an installation without the emitter does not use up a
    // number. It also guarantees that console is not null wherever an NF-e model dereferences it
    // further down.
    if (nfe && !console) {
        mensagem(m_ctx, QString::fromUtf8("Emissor de NF-e não configurado."));
        return;
    }

    // 1. The number, with the titles renamed, committed before anything leaves.
    bool mesmo = true;
    // The question is put only for a reprint outside the NF-e models. A first issue, or any NF-e,
    // goes on with mesmo true.
    if (n->nroNota > 0 && !nfe) {
        const QString q = QString::fromUtf8("Você está reimprimindo a nota fiscal número %1\r\nDeseja utilizar o mesmo número?").arg(n->nroNota);
        Tger_uteis* u = m_ctx.dialogosEmUso();
        mesmo = u ? u->Confirma(q, QStringLiteral("Pergunta"), 12) : vk::ui::AskYesNo(q, QStringLiteral("Pergunta"));
    }
    const vk::Gravacao g = vk::notas::numeraNota(m_ctx, *funcoes, *n, vk::notas::numeracaoDaEmissao(*n, modelo, mesmo));
    // Without a committed number nothing is filled or sent. The list is still reopened, so that
    // the user sees the invoice as the database has it.
    if (!g) {
        mensagem(m_ctx, g.motivo());
        ReopenGrid_LocateNota(QString::number(nroVen));
        return;
    }

    // 2. The document record, filled from the stored invoice, printed or sent.
    if (nfe || layout) {
        vk::nfe::RegistroDocumento reg0;
        // PrintNota_4g takes no record as argument, so an NF-e has to be filled into the console's
        // own record. A layout model can run without the console and then uses the local one,
        // which is passed to the print functions directly.
        vk::nfe::RegistroDocumento& reg = console ? console->registro : reg0;
        reg.OpenFile();
        // The item ICMS stays as the invoice stored it; the counter's switch comes back after.
        const bool soma = reg.SomaDespesasNoIcms;
        // The console's record outlives this method, so the switch must go back on each way out,
        // including the early return and an exception that is not caught here. reg0 is declared
        // before the guard and is therefore still alive when the guard runs.
        const auto devolveSoma = qScopeGuard([&reg, soma] { reg.SomaDespesasNoIcms = soma; });
        reg.SomaDespesasNoIcms = false;
        vk::notas::OpcoesPreenchimento o = c ? vk::notas::opcoesDaLista(*c) : vk::notas::OpcoesPreenchimento{};
        o.importacao = importacaoDaConfig(c);
        bool preenchida = false;
        try {
            // A database error and a plain false are treated alike below. Other exceptions are not
            // caught here and leave the method, with the guard still restoring the switch.
            preenchida = vk::notas::PrintNotaM7(m_ctx, *funcoes, reg, o, n->nroVen, n->integrador, n->codCli);
        } catch (const vk::db::DbError&) {
            preenchida = false;
        }
        if (!preenchida) {
            // Nothing half filled is sent.
            reg.OpenFile();
            // The record is opened again and closed so that the next run does not start from this
            // one's data. The number committed in step 1 is not taken back here.
            reg.CloseFile_tbl();
            mensagem(m_ctx, QString::fromUtf8("Nota fiscal não preenchida, nada foi enviado."));
            fimDaEmissao(nroVen);
            return;
        }
        bool emitida = false;
        std::optional<vk::notas::NumeroNfse> nfse;
        if (layout) {
            TfrmRdp rdp;
            // An empty arquivoLayouts means preview; a path there sends the print to that file
            // instead.
            const bool preview = arquivoLayouts.isEmpty();
            if (!preview) rdp.arquivoImpressao = arquivoLayouts;
            const vk::notas::DeslocamentoLayout d = vk::notas::deslocamentoDaConfig(m_ctx.atual(&Contexto::config));
            // Model 20 has its own layout, and whatever else modeloLayout accepts falls to the
            // second one. A new layout model needs its own branch here and in emitePendentes.
            if (modelo == 20) vk::notas::PrintNota_Brumaster(rdp, reg, d, preview);
            else vk::notas::PrintNota_Brumaster_2(rdp, reg, d, preview);
            // A layout print has no authorisation to wait for, so it counts as issued at once.
            emitida = true;
        } else {
            console->PrintNota_4g(true, TextoParaBooleano(cfg(m_ctx.atual(&Contexto::config), "chkPrintVlrTributo")));
            // Sending is not proof of issue: the console is asked again by number, series and
            // model 55, and only a yes lets the invoice be marked below.
            emitida = console->NFEValida(n->nroNota, n->serie, 55);
            // A service invoice is validated under model 55 like the others, but its NFS-e number
            // is looked up under model 99. For goods nfse stays empty, and marcaEmitida receives
            // it that way.
            if (emitida && n->servico) {
                QString valor;
                nfse = vk::notas::numeroNfseDoEmissor(console->emissor().Numero_do_Status(cnpjEmitente(m_ctx, *console, n->codEmp),
                                                                                         QStringLiteral("memo_resp^Nro_Nfse"), valor, 99,
                                                                                         {n->nroNota, n->serie}));
            }
        }
        // A refused document leaves the invoice unmarked but numbered. If the marking itself
        // fails, the document has already left, so the reason is shown and the method goes on to
        // close the record.
        if (emitida) {
            const vk::Gravacao m = vk::notas::marcaEmitida(m_ctx, *n, nfse);
            if (!m) mensagem(m_ctx, m.motivo());
        }
        reg.CloseFile_tbl();
    }
    // 3. The slips of its titles.
    enviar_boletos_direto(n->codCli, n->nroVen, QStringLiteral("PRINT"));
    fimDaEmissao(nroVen);
}

// Issues the ticked invoices in one run. Each is numbered and filled into the same record, the
// record is sent once, and then each invoice is validated and marked on its own. A numbering
// failure drops just that invoice, while a failed fill ends the whole run.
void TfrmVendasBDv40_v2::emitePendentes()
{
    const int modelo = m_modelo;
    if (!vk::notas::modeloNfe(modelo) && !vk::notas::modeloLayout(modelo)) {
        mensagem(m_ctx, QString::fromUtf8("Modelo de nota não disponível para impressão de notas pendentes."));
        return;
    }
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    TfrmPrintNotasQel* console = frmPrintNotasQel;
    if (!funcoes) return;
    // As in emiteNotaAtual, this stands before any numbering and is what makes console usable for
    // the NF-e models below.
    if (vk::notas::modeloNfe(modelo) && !console) {
        mensagem(m_ctx, QString::fromUtf8("Emissor de NF-e não configurado."));
        return;
    }
    // The dialog must live until the end of the method, because the loop walks its table after it
    // has closed.
    TfrmVendasBDv40_v2_NotasPendentes pendentes(m_ctx, this);
    if (isVisible()) pendentes.setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
    const int r = vk::ui::execModal(pendentes);
    const QString atual = m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsString();
    // Any result other than 1 abandons the run before a number is drawn; the box is unticked so
    // that the next click issues the current invoice.
    if (r != 1) {
        chkPendentes->setChecked(false);
        return;
    }
    vk::nfe::RegistroDocumento reg0;
    vk::nfe::RegistroDocumento& reg = console ? console->registro : reg0;
    // Opened once for the whole run and not once per invoice, since the fills of all the ticked
    // invoices have to be together when the single send comes.
    reg.OpenFile();
    // The item ICMS stays as the invoices stored it, in this run too; the counter's switch
    // comes back after.
    const bool soma = reg.SomaDespesasNoIcms;
    // Same protection as in emiteNotaAtual: the loop can return early, and the console's record
    // keeps its switch after this method ends.
    const auto devolveSoma = qScopeGuard([&reg, soma] { reg.SomaDespesasNoIcms = soma; });
    reg.SomaDespesasNoIcms = false;
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    vk::notas::OpcoesPreenchimento o = c ? vk::notas::opcoesDaLista(*c) : vk::notas::OpcoesPreenchimento{};
    o.importacao = importacaoDaConfig(c);
    vk::db::MemTable& t = pendentes.tblNotasPen;
    QList<vk::notas::NotaParaEmitir> notas;
    QStringList falhas;
    for (t.First(); !t.Eof(); t.Next()) {
        if (!t.FieldByName(QStringLiteral("marcar")).AsBoolean()) continue;
        std::optional<vk::notas::NotaParaEmitir> n =
            vk::notas::leNotaParaEmitir(m_ctx.modAplicativo(), t.FieldByName(QStringLiteral("nro_ven")).AsInteger(),
                                        t.FieldByName(QStringLiteral("integra")).AsInteger(), t.FieldByName(QStringLiteral("codCliente")).AsInteger());
        if (!n) continue;
        // No reprint question here: numeracaoPendente decides from the invoice and the model
        // alone, so the run does not stop for each invoice.
        const vk::Gravacao g = vk::notas::numeraNota(m_ctx, *funcoes, *n, vk::notas::numeracaoPendente(*n, modelo));
        if (!g) {
            falhas << QString::number(n->nroVen);
            continue;
        }
        // Writes the number into the dialog's own table row, not into the database, where
        // numeraNota has already stored it.
        t.Edit();
        t.FieldByName(QStringLiteral("nota")).setValue(n->nroNota);
        t.Post();
        bool preenchida = false;
        try {
            preenchida = vk::notas::PrintNotaM7(m_ctx, *funcoes, reg, o, n->nroVen, n->integrador, n->codCli);
        } catch (const vk::db::DbError&) {
            preenchida = false;
        }
        // The filled invoices share one record, so one bad fill cannot be taken out alone. With
        // three ticked and the second failing, the first is not sent either and none is marked,
        // though the numbers already committed stay.
        if (!preenchida) {
            // A failed fill leaves nothing of the run to send.
            reg.OpenFile();
            reg.CloseFile_tbl();
            mensagem(m_ctx, QString::fromUtf8("Nota fiscal não preenchida, nada foi enviado."));
            chkPendentes->setChecked(false);
            fimDaEmissao(atual.toInt());
            return;
        }
        // Copied after the numbering, because the validation loop below needs the final nroNota
        // and serie.
        notas << *n;
    }
    // When each ticked invoice failed its numbering there is nothing to print, and the emitter is
    // not called.
    if (!notas.isEmpty()) {
        if (vk::notas::modeloLayout(modelo)) {
            TfrmRdp rdp;
            const bool preview = arquivoLayouts.isEmpty();
            if (!preview) rdp.arquivoImpressao = arquivoLayouts;
            const vk::notas::DeslocamentoLayout d = vk::notas::deslocamentoDaConfig(m_ctx.atual(&Contexto::config));
            if (modelo == 20) vk::notas::PrintNota_Brumaster(rdp, reg, d, preview);
            else vk::notas::PrintNota_Brumaster_2(rdp, reg, d, preview);
        } else {
            // One call sends everything filled above, so it must stay outside the loop over the
            // invoices.
            console->PrintNota_4g(true, TextoParaBooleano(cfg(m_ctx.atual(&Contexto::config), "chkPrintVlrTributo")));
        }
        for (const vk::notas::NotaParaEmitir& n : notas) {
            // The emitter may accept some and refuse others, hence one question per invoice; a
            // refused one is left unmarked. For a layout model the first test is already false, so
            // console, which may be null then, is not touched.
            if (vk::notas::modeloNfe(modelo) && !console->NFEValida(n.nroNota, n.serie, 55)) continue;
            const vk::Gravacao m = vk::notas::marcaEmitida(m_ctx, n);
            if (!m) falhas << QString::number(n.nroVen);
        }
    }
    reg.CloseFile_tbl();
    // One message covers the run, however many invoices failed to be numbered or marked.
    if (!falhas.isEmpty())
        mensagem(m_ctx, QString::fromUtf8("Transação não efetuada, será revertida, favor tentar novamente."));
    chkPendentes->setChecked(false);
    fimDaEmissao(atual.toInt());
}

// Sends one service invoice to the portal. The number is committed first, then the send function
// is called, and its answer is stored by gravaNfsePortal. This route does not use the document
// record or need the console.
void TfrmVendasBDv40_v2::emiteNfsePortal()
{
    TfrmFuncoesAplicativo* funcoes = m_ctx.funcoesEmUso();
    if (!funcoes) return;
    const int nroVen = m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsInteger();
    // Tested before the numbering, so that an installation without the send function draws no
    // number.
    if (!enviaNfse) {
        mensagem(m_ctx, QString::fromUtf8("Envio de NFS-e ao portal da prefeitura não disponível nesta instalação."));
        return;
    }
    std::optional<vk::notas::NotaParaEmitir> n = vk::notas::leNotaParaEmitir(
        m_ctx.modAplicativo(), nroVen, m_notas->FieldByName(QStringLiteral("INTEGRADOR")).AsInteger(), m_notas->FieldByName(QStringLiteral("COD_CLI")).AsInteger());
    if (!n) return;
    vk::notas::Numeracao como;
    // A number type is asked for only when the invoice has no number yet; sending again keeps the
    // one it has.
    como.tipo = n->nroNota > 0 ? QString() : QStringLiteral("NFE");
    como.tipoImp = QStringLiteral("3");
    // Hands the printed state on as it was read, so that numbering alone does not turn an unsent
    // invoice into a printed one.
    como.notaImp = n->impressa ? QStringLiteral("T") : QStringLiteral("F");
    como.serie = 99;
    n->serie = 99; // drawn in the NFS-e series
    const vk::Gravacao g = vk::notas::numeraNota(m_ctx, *funcoes, *n, como);
    if (!g) {
        mensagem(m_ctx, g.motivo());
        ReopenGrid_LocateNota(QString::number(nroVen));
        return;
    }
    // No answer means nothing is stored and no message is shown from here; the number drawn above
    // stays with the invoice.
    const std::optional<QString> resposta = enviaNfse(m_ctx, cfg(m_ctx.atual(&Contexto::config), "rdModeloNFSE_numeram"), nroVen);
    if (resposta) {
        // The year of issue goes along with the answer to work out the NFS-e number. The success
        // message waits for the store, not just for the send.
        const vk::Gravacao m = vk::notas::gravaNfsePortal(m_ctx, *n, vk::notas::numeroNfseDoPortal(*resposta, n->dataEmi.year()));
        if (m) mensagem(m_ctx, QStringLiteral("NFS-e enviada com sucesso para sistema numerama."));
        else mensagem(m_ctx, m.motivo());
    }
    ReopenGrid_LocateNota(QString::number(nroVen));
}

void TfrmVendasBDv40_v2::fimDaEmissao(int nroVen) { ReopenGrid_LocateNota(QString::number(nroVen)); }

// Gives the access key of the current invoice, or an empty string when there is none to ask for:
// no console, no row, no number, or a service invoice. A database error also ends as empty, so the
// caller never has to catch it.
QString TfrmVendasBDv40_v2::chaveDaNotaAtual()
{
    TfrmPrintNotasQel* console = frmPrintNotasQel;
    if (!console || !m_notas->Active() || m_notas->IsEmpty()) return {};
    const int nro = m_notas->FieldByName(QStringLiteral("NRO_NOTA")).AsInteger();
    if (nro <= 0 || m_notas->FieldByName(QStringLiteral("E_NFSE")).AsString().trimmed() == QLatin1String("T")) return {};
    try {
        return console->Numero_da_Chave(cnpjEmitente(m_ctx, *console, m_notas->FieldByName(QStringLiteral("COD_EMP")).AsInteger()),
                                        {nro, m_notas->FieldByName(QStringLiteral("SERIE_NFE")).AsInteger()}, 55);
    } catch (const vk::db::DbError&) {
        return {};
    }
}

void TfrmVendasBDv40_v2::btnConsultarNfeClick()
{
    TfrmPrintNotasQel* console = frmPrintNotasQel;
    if (!console || !m_notas->Active() || m_notas->IsEmpty()) return;
    console->ConsultarNFE(cnpjEmitente(m_ctx, *console, m_notas->FieldByName(QStringLiteral("COD_EMP")).AsInteger()),
                          {m_notas->FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(), m_notas->FieldByName(QStringLiteral("SERIE_NFE")).AsInteger()}, 55);
    // A consultation does not move the cursor, so the scroll handler is called by hand to refresh
    // what the window shows for this row.
    qryNotaFiscalAfterScroll();
}

// Opens the PDF of the current invoice. A service invoice handled by the portal has its file under
// the program folder and needs no console; the other invoices need the console for state, key and
// folder.
void TfrmVendasBDv40_v2::btnPrintPdfClick()
{
    if (!m_notas->Active() || m_notas->IsEmpty()) return;
    TfrmPrintNotasQel* console = frmPrintNotasQel;
    ConfigGeralStore* c = m_ctx.atual(&Contexto::config);
    const int nroVen = m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsInteger();
    const int codEmp = m_notas->FieldByName(QStringLiteral("COD_EMP")).AsInteger();
    const bool servico = m_notas->FieldByName(QStringLiteral("E_NFSE")).AsString().trimmed() == QLatin1String("T");
    if (servico && m_notas->FieldByName(QStringLiteral("NOTA_IMP")).AsString().trimmed() != QLatin1String("T")) {
        // A service invoice never sent has no NFS-e yet: said, as an NF-e never authorised is.
        mensagem(m_ctx, QString::fromUtf8("NFS-e não enviada.\nA nota de serviço só existe depois de enviada à prefeitura: "
                                          "envie-a pelo botão de emissão da nota."));
        return;
    }
    if (TextoParaBooleano(cfg(c, "chkNfse_numerama")) && servico) {
        QString cnpj = m_ctx.funcoesEmUso() ? m_ctx.funcoesEmUso()->Load_CNPJ_Empresa(codEmp) : QString();
        // cnpjEmitente takes the console by reference, so it can serve as fallback only after the
        // null test.
        if (cnpj.isEmpty() && console) cnpj = cnpjEmitente(m_ctx, *console, codEmp);
        const QString pasta = vk::os::programFolder() + QStringLiteral("NFE/NFSE");
        const QString arquivo = vk::notas::caminhoPdfNfse(vk::os::programFolder(), cnpj, nroVen);
        if (vk::notas::pdfDentroDaPasta(arquivo, pasta)) abre(arquivo);
        return;
    }
    if (!console) return;
    const QString cnpj = cnpjEmitente(m_ctx, *console, codEmp);
    const QList<int> doc{m_notas->FieldByName(QStringLiteral("NRO_NOTA")).AsInteger(), m_notas->FieldByName(QStringLiteral("SERIE_NFE")).AsInteger()};
    // States 0 and 1 stop here; from 2 on the PDF is looked for.
    if (console->Numero_do_Status(cnpj, doc, 55) < 2) {
        // Said with its cause: the PDF exists only once the emitter has the note authorised.
        mensagem(m_ctx, QString::fromUtf8("Nota fiscal não está válida.\nO DANFE só existe depois que a nota é autorizada: "
                                          "confira o emissor em Gerência / Configuração nota fiscal eletrônica e envie a nota de novo."));
        return;
    }
    const QString pasta = console->emissor().linhaConfig().value(QStringLiteral("PATH_BD_PDF_NFE")).toString().trimmed();
    const QString chave = console->Numero_da_Chave(cnpj, doc, 55);
    QString tentado;
    // Tries the normal path first and the homologação one second. An empty path ends the search, a
    // path that pdfDentroDaPasta refuses moves on to the next, and a file that will not open ends
    // it. tentado keeps the last path built, which is the one named in the message.
    for (bool homologacao : {false, true}) {
        const QString arquivo = vk::notas::caminhoPdfNfe(pasta, chave, homologacao);
        if (arquivo.isEmpty()) break;
        tentado = arquivo;
        if (!vk::notas::pdfDentroDaPasta(arquivo, pasta)) continue;
        if (abre(arquivo)) return;
        break;
    }
    mensagem(m_ctx, QStringLiteral("Arquivo %1 não localizado").arg(QDir::toNativeSeparators(tentado)));
}

void TfrmVendasBDv40_v2::btnCartaClick()
{
    if (!m_notas->Active() || m_notas->IsEmpty()) return;
    const auto t = [this](const char* c) { return m_notas->FieldByName(QLatin1String(c)).AsString().trimmed(); };
    TfrmPrintNotasQel* console = frmPrintNotasQel;
    // The console and the fiscal module are tested in the same condition because both are
    // dereferenced right below. A service invoice is refused even when it was issued.
    if (t("NOTA_IMP") != QLatin1String("T") || t("E_NFSE") == QLatin1String("T") || m_notas->FieldByName(QStringLiteral("NRO_NOTA")).AsInteger() <= 0 ||
        !console || !m_ctx.nfe) {
        mensagem(m_ctx, QString::fromUtf8("Esta NFE não foi impressa."));
        return;
    }
    TfrmNFECartaCorrecao carta(*m_ctx.nfe, console->emissor(), this);
    carta.NroNota = m_notas->FieldByName(QStringLiteral("NRO_NOTA")).AsInteger();
    carta.SerieNota = m_notas->FieldByName(QStringLiteral("SERIE_NFE")).AsInteger();
    // The key comes from the window's field and not from the console, so that field must belong to
    // the current row when the dialog opens.
    carta.ChaveNfe = edtChaveNFE->text();
    vk::ui::execModal(carta);
}

// Works for any current invoice, issued or not. The three values are positional: NRO_VEN,
// INTEGRADOR, COD_CLI.
void TfrmVendasBDv40_v2::btnPrintCopiaNotaClick()
{
    if (!m_notas->Active() || m_notas->IsEmpty()) return;
    const vk::notas::NotaDocumento n{m_notas->FieldByName(QStringLiteral("NRO_VEN")).AsInteger(), m_notas->FieldByName(QStringLiteral("INTEGRADOR")).AsInteger(),
                                     m_notas->FieldByName(QStringLiteral("COD_CLI")).AsInteger()};
    TfrmVendasBDv40_doc_auxiliar form(m_ctx, n, this);
    if (isVisible()) form.setGeometry(QRect(mapToGlobal(QPoint(0, 0)), size()));
    vk::ui::execModal(form);
}
