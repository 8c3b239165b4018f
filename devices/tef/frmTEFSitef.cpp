/*
 * Carries card payments to a TEF manager through files: a request is written to the folder of the
 * kind in use, its acknowledgement awaited, and the answer polled, loaded and kept as a copy. A
 * payment goes request, answer, receipts, then CNF to confirm or NCN to undo, and whatever a stop
 * of the program leaves between those steps is settled by the pending check. One exchange object,
 * m_troca, serves the three kinds, so an operation selects its folders before touching files.
 * Payments on two or three cards run the request once per card and keep each answer in a numbered
 * copy; m_multi then makes printing, confirming and undoing walk through those copies. A marker
 * file, present while the customer's receipt is not out, tells the pending check whether to undo
 * or confirm.
 */
#include "devices/tef/frmTEFSitef.h"

#include "devices/tef/Tef.h"
#include "devices/tef/frmTEFSelect.h"

#include <base/frmfuncvkq.h>
#include <core/ger_uteis.h>
#include <devices/frontend/LibFiscal.h>
#include <platform/os/Drives.h>
#include <platform/ui/ModalDoor.h>

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QSpinBox>

#include <algorithm>

using namespace vk::tef;

TfrmTEFSitef* frmTEFSitef = nullptr;

namespace {

// Identification of the software's maker in 565-008, and the fixed value a typed-card sale
// (CARTDIGI) carries in 504-000.
const char* const kCnpjSoftwareHouse = "11222333000181";
const char* const kValorCartaoDigitado = "00000001";

// The comparison is case-sensitive, so it expects a kind already in upper case, as m_tipo is.
bool web(const QString& tipo)
{
    return tipo == QLatin1String(kMercadoPago) || tipo == QLatin1String(kPos);
}

// Builds one request line, for example linha("000-000", "ADM") gives "000-000 = ADM". Lines carry
// no line break; the callers join them with CR LF.
QString linha(const char* campo, const QString& valor)
{
    return QLatin1String(campo) + QStringLiteral(" = ") + valor;
}

// "Rede", "NSU" and "Valor" of an answer for the operator's notices; each only when given.
QString detalhes(const TrocaTef& t, const char* rede, const char* nsu, const char* valor)
{
    QString m;
    const QString r = t.Coleta_Valor_Da_Transacao(QStringLiteral("010"), QStringLiteral("000"));
    const QString n = t.Coleta_Valor_Da_Transacao(QStringLiteral("012"), QStringLiteral("000"));
    const QString v = t.Coleta_Valor_Da_Transacao(QStringLiteral("003"), QStringLiteral("000"));
    if (!r.isEmpty()) m += QLatin1String(rede) + r + QStringLiteral("\r\n");
    // A null label drops the NSU even when the answer has one; the confirmation notice of the
    // pending check uses that.
    if (nsu && !n.isEmpty()) m += QLatin1String(nsu) + n + QStringLiteral("\r\n");
    if (!v.isEmpty()) m += QLatin1String(valor) + valorEmReais(v);
    return m;
}

} // namespace

TfrmTEFSitef::TfrmTEFSitef(TfrmTEFSelect& seletor, TLibFiscal& lib, QWidget* parent)
    : JanelaAdmTef(QStringLiteral("frmTEFSitef"), QStringLiteral("Funções administrativas TEF - SITEF"), 130, seletor, lib, parent),
      m_impressao(lib)
{
    // The work folders of the three kinds and the folders of the web kinds, which the system
    // owns; the SiTef client's own folders belong to its installation.
    for (const char* pasta : {"C:\\DriveVKQ\\TMP\\tef_Sitef\\multi", "C:\\DriveVKQ\\TMP\\tef_web_MP\\multi",
                              "C:\\DriveVKQ\\TMP\\tef_web_POS\\multi"})
        QDir().mkpath(vk::os::localPath(QLatin1String(pasta)));
    for (const char* tipo : {kMercadoPago, kPos}) {
        const PastasTef p = PastasTef::doTipo(QLatin1String(tipo));
        for (const QString& pasta : {p.backup, p.requisicao, p.resposta}) QDir().mkpath(vk::os::localPath(pasta));
    }
    // Gives m_troca a valid set of folders before the first operation names its own kind.
    SelecionaPastasdeTrabalho(QLatin1String(kSitef));
}

TfrmTEFSitef::~TfrmTEFSitef()
{
    // Counterpart of the ABRIR in resolveUmaResposta.
    m_troca.OpenClose_File_TEF(QStringLiteral("FECHAR"));
    if (frmTEFSitef == this) frmTEFSitef = nullptr;
}

// Switches m_troca and m_tipo to one kind. Marker, answer and card copies are all looked up
// through m_troca.pastas, so a method that skips this call works on the files of whichever kind
// was used last.
void TfrmTEFSitef::SelecionaPastasdeTrabalho(const QString& tipo)
{
    const PastasTef p = PastasTef::doTipo(tipo);
    // An unknown or empty kind changes nothing: the previous kind and its folders stay selected.
    if (p.vazia()) return;
    m_tipo = tipo.toUpper();
    m_troca.pastas = p;
    m_troca.criaPastasDeBackup();
    if (web(m_tipo)) QDir().mkpath(vk::os::localPath(QStringLiteral("C:\\DriveVKQ\\tef_qrCode")));
}

// Shows a notice through ger_uteis when that object exists and in a plain message box otherwise.
// Only the Montar call carries the text, and the second parameter is ignored.
void TfrmTEFSitef::Application_MessageBox(const QString& texto, const QString&)
{
    if (ger_uteis) {
        ger_uteis->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
        ger_uteis->MensagemObrigatorio(QStringLiteral("Montar"), texto);
        ger_uteis->MensagemObrigatorio(QStringLiteral("Testar"), QString());
    } else {
        vk::ui::ShowMessage(texto);
    }
}

// Copies the fields of the answer now loaded into the slot of card n, counted from 1 and not
// range-checked. It must run before another request or a TROCA loads a different answer. The
// values are assigned by position, so their order is tied to the declaration of Cartao.
void TfrmTEFSitef::guardaCartao(int n)
{
    m_cartoes[n - 1] = {Coleta_Valor_Da_Transacao(QStringLiteral("600"), QStringLiteral("000")),
                        Coleta_Valor_Da_Transacao(QStringLiteral("601"), QStringLiteral("000")),
                        Coleta_Valor_Da_Transacao(QStringLiteral("602"), QStringLiteral("000")),
                        Coleta_Valor_Da_Transacao(QStringLiteral("003"), QStringLiteral("000")),
                        Coleta_Valor_Da_Transacao(QStringLiteral("200"), QStringLiteral("000"))};
}

// Runs one request from building to answer and returns 0 when approved, 1 otherwise. For a payment
// on several cards it calls itself with origin INTERNO, passing the next amount as valor1 and
// zeros for the others, so the inner call handles a single card. The modality and card type lists
// are separated by ";" and each call uses the first item: "CRT;CARTDIGI" sends CRT for card 1 and
// CARTDIGI for card 2.
int TfrmTEFSitef::RealizaTransacaoCRT(const QString& documento, const QString& modalidades, const QDateTime& momento,
                                      const QString& origem, const QStringList& extras, const vk::Decimal& valor1,
                                      const vk::Decimal& valor2, const vk::Decimal& valor3, const QString& tipoTef,
                                      const QString& tiposCartao)
{
    const QString tipo = tipoTef.toUpper();
    // A new identifier per request is what lets the polling below tell its own answer from one
    // left by an earlier request.
    m_troca.identificador = TrocaTef::MontaIdentificador();
    m_troca.texto.clear();
    SelecionaPastasdeTrabalho(tipo);
    const QString valor = centavos(valor1);
    m_multi = false;
    // Only the outer call of a sale resets the card slots and lists; an INTERNO call must keep
    // them, since they hold the cards already approved and the items still to use.
    if (origem.toUpper() == QLatin1String("EXTERNO")) {
        for (Cartao& c : m_cartoes) c = {QStringLiteral("0"), QStringLiteral("0"), QString()};
        m_modalidades = modalidades.split(QLatin1Char(';'));
        m_tiposCartao = tiposCartao.split(QLatin1Char(';'));
    }
    const QString modalidade = modalidades.section(QLatin1Char(';'), 0, 0).trimmed().toUpper();
    const QString tipoCartao = tiposCartao.section(QLatin1Char(';'), 0, 0).trimmed().toUpper();
    // Another card type is left out of the request instead of being sent as it came.
    const bool cartaoConhecido = tipoCartao == QLatin1String("CRE") || tipoCartao == QLatin1String("DEB")
                                 || tipoCartao == QLatin1String("PIX");
    if (modalidade != QLatin1String("ADM") && modalidade != QLatin1String("CARTDIGI") && modalidade != QLatin1String("CRT")) {
        // A kind of request the managers do not take (a cheque consultation) is never handed
        // over empty.
        Application_MessageBox(QStringLiteral("Modalidade de TEF não atendida: ") + modalidade);
        return 1;
    }

    // Lines that depend on the kind; only the CRT request includes them.
    QStringList linhasTipo;
    if (tipo == QLatin1String(kMercadoPago)) {
        if (cartaoConhecido) linhasTipo << linha("800-001", tipoCartao);
        QString parcelas, portador;
        // These values stand if the operator leaves the window without accepting. Accepting 3
        // instalments with rdParLoja unchecked sends "800-002 = 3" and "800-003 = ADM". Card types
        // other than CRE skip the window and send both fields empty.
        if (tipoCartao == QLatin1String("CRE")) {
            parcelas = QStringLiteral("0");
            portador = QStringLiteral("LOJA");
            m_seletor.habilitaPainel(QStringLiteral("MERCADO_PAGO"));
            if (vk::ui::execModal(m_seletor) == QDialog::Accepted) {
                parcelas = QString::number(m_seletor.edtParMP->value());
                portador = m_seletor.rdParLoja->isChecked() ? QStringLiteral("LOJA") : QStringLiteral("ADM");
            }
        }
        linhasTipo << linha("800-002", parcelas) << linha("800-003", portador);
    } else if (tipo == QLatin1String(kPos)) {
        if (cartaoConhecido) linhasTipo << linha("800-001", tipoCartao);
        linhasTipo << linha("800-002", QStringLiteral("1"));
    }
    const QString identificacao = linha("565-008", QStringLiteral("1=") + SoNumeros(CnpjLoja) + QStringLiteral(";2=")
                                                       + QLatin1String(kCnpjSoftwareHouse));
    const QString id = m_troca.identificador;
    QStringList pedido;
    if (modalidade == QLatin1String("ADM")) {
        pedido << linha("000-000", modalidade) << linha("001-000", id) << linha("507-001", QStringLiteral("1")) << identificacao;
    } else if (modalidade == QLatin1String("CARTDIGI")) {
        pedido << linha("000-000", modalidade) << linha("001-000", id) << linha("002-000", documento)
               << linha("003-000", valor) << linha("504-000", QLatin1String(kValorCartaoDigitado))
               << linha("701-000", QStringLiteral("0")) << identificacao;
    } else if (modalidade == QLatin1String("CRT")) {
        pedido << linha("000-000", modalidade) << linha("001-000", id) << linha("002-000", documento)
               << linha("003-000", valor) << linhasTipo << identificacao;
    } else {
        return 1; // refused above
    }
    pedido << linha("999-999", QStringLiteral("0"));
    m_troca.texto = pedido.join(QStringLiteral("\r\n"));

    // A late answer to a request that timed out is undone before anything new is asked.
    desfazAprovacaoTardia();
    // From the hand-over on the manager may approve: until the customer's receipt is out, a
    // stop of the program must read "not printed" and undo it at the next start.
    const bool primeiroCartao = origem.toUpper() != QLatin1String("INTERNO");
    CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("CRIAR"));
    auto semPagamento = [&] {
        // The marker stays while earlier cards of the payment are kept.
        if (primeiroCartao) CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("ELIMINAR"));
    };
    // The acknowledgement is awaited only if the request could be written. Either failure ends the
    // call before any polling, with the marker removed when this is the first card.
    if (!m_troca.CriarArquivo(QStringLiteral("INTPOS.001"), m_troca.texto) || m_troca.Recebeu_Arquivo_INTPOSSTS_Valido(7) != 0) {
        semPagamento();
        Application_MessageBox(QString::fromUtf8(kMsgErroClientSitef));
        return 1;
    }

    m_seletor.habilitaPainel(QStringLiteral("AGUARDAR_TEF"));
    const int limite = limiteDeConsultas(tipoCartao);
    int consultas = 0;
    bool esgotou = false;
    int resultado = 1;
    for (;;) {
        pontoTef(QStringLiteral("aguardando"));
        EsperaTef(500);
        // The count rises before the comparison, so a limit of 10 runs out on the 11th poll.
        esgotou = ++consultas > limite; // every kind: a silent manager never holds the counter
        bool decidido = false;
        if (QFile::exists(m_troca.resposta001())) {
            // False means the answer carries this identifier, true that it belongs to another
            // request. A foreign answer is undone if it is a listed late approval, then deleted so
            // that it cannot hide the one awaited, and the polling goes on.
            if (m_troca.IntPos_001_Igual_Enviado(id)) {
                desfazAprovacaoTardia();
                TrocaTef::Delete_File_TEF(m_troca.resposta001());
            } else {
                m_troca.Baixa_Buffer_IntPos001();
                m_troca.Coletar_Todos_os_dados_do_INTPOS001();
                decidido = true;
                const QString mensagem = Coleta_Valor_Da_Transacao(QStringLiteral("030"), QStringLiteral("000"));
                // Only "0" in 009 counts as approval. Any other value shows the manager's message,
                // discards the answer and leaves the result at 1.
                if (Coleta_Valor_Da_Transacao(QStringLiteral("009"), QStringLiteral("000")) == QLatin1String("0")) {
                    resultado = 0;
                    if (Tem_Cupom_para_Imprimir_28() && !mensagem.isEmpty()) Application_MessageBox(mensagem);
                } else {
                    if (!mensagem.isEmpty()) Application_MessageBox(mensagem);
                    m_troca.apagaResposta();
                    semPagamento();
                }
            }
        }
        // Tested before the time limit, so an answer found in the very last poll is still taken.
        if (decidido) break;
        if (esgotou) {
            Application_MessageBox(QString::fromUtf8(kMsgTempoEsgotado));
            m_troca.apagaResposta();
            // The manager may still approve it: the next exchange or pending check undoes that.
            QFile anteriores(m_troca.esgotado());
            // Earlier identifiers are read first because the file is rewritten whole. With one
            // request already listed, the file ends up with two lines, and desfazAprovacaoTardia
            // can match a late answer to either.
            QByteArray registro = anteriores.open(QIODevice::ReadOnly) ? anteriores.readAll() : QByteArray();
            anteriores.close();
            gravaArquivoInteiro(m_troca.esgotado(), registro + (linha("001-000", id) + QStringLiteral("\r\n")).toLatin1());
            semPagamento();
            break;
        }
    }
    m_seletor.escondeAguarde();
    // Removes a request the manager has not picked up, so that it is not processed after this call
    // has given its result.
    TrocaTef::Delete_File_TEF(m_troca.requisicao001());

    // Requests card n and keeps its answer. The previous answer may be deleted at the start
    // because it was already copied to its own multi file. The first item of each list is dropped
    // so that the inner call reads the one for this card.
    auto outroCartao = [&](int n, const vk::Decimal& valor) {
        m_troca.apagaResposta();
        if (!m_modalidades.isEmpty()) m_modalidades.removeFirst();
        if (!m_tiposCartao.isEmpty()) m_tiposCartao.removeFirst();
        const int r = RealizaTransacaoCRT(documento, m_modalidades.join(QLatin1Char(';')), momento, QStringLiteral("INTERNO"),
                                          extras, valor, 0, 0, tipo, m_tiposCartao.join(QLatin1Char(';')));
        // The inner call set it to false. It must be true again before the refusal branch, so that
        // NaoConfirmaTransacao undoes every kept card and not just the current answer.
        m_multi = true;
        guardaCartao(n);
        if (r != 0) {
            NaoConfirmaTransacao(tipo); // every card kept so far
            return r;
        }
        Testa_file_multiplos(QStringLiteral("COPIA"), QString::number(n));
        return 0;
    };
    // Card 1 gets its numbered copy only when a second amount exists, and it must get it before
    // outroCartao deletes the current answer. Amounts of 60, 30 and 10 leave three copies. A third
    // amount presumes a second one.
    if (resultado == 0 && valor2 > 0) {
        guardaCartao(1);
        Testa_file_multiplos(QStringLiteral("COPIA"), QStringLiteral("1"));
        resultado = outroCartao(2, valor2);
    }
    if (resultado == 0 && valor3 > 0) resultado = outroCartao(3, valor3);
    // With several cards the slots were filled above; here a single-card sale fills slot 1. A
    // request that timed out has no answer to read, so it records zeros.
    if (origem.toUpper() == QLatin1String("EXTERNO") && valor2.isZero() && valor3.isZero()) {
        if (esgotou) m_cartoes[0] = {QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"), {}, {}};
        else guardaCartao(1);
    }
    return resultado;
}

// Runs an operation for each kept card, in order, after making its answer the current one. The
// first failure stops the rest: if card 1 of two fails, card 2 is not tried and both copies stay.
// The copies are deleted only when apagaNoFim is set and all succeeded; printing passes false
// because the confirmation still needs them.
int TfrmTEFSitef::porCartao(const std::function<int()>& operacao, bool apagaNoFim)
{
    // The operation is usually the calling method itself; with m_multi false it takes its
    // single-card path instead of coming back here.
    m_multi = false;
    // Keeps enviaDesfechoEm from removing the marker after the first card, while others are still
    // unsettled.
    m_marcadorFica = true;
    int r = 0;
    for (int n = 1; n <= 3; ++n) {
        if (r != 0 || !QFile::exists(m_troca.multi(n))) continue;
        Testa_file_multiplos(QStringLiteral("TROCA"), QString::number(n));
        r = operacao();
    }
    m_marcadorFica = false;
    m_multi = true;
    if (apagaNoFim && r == 0) Testa_file_multiplos(QStringLiteral("DELETE"), QStringLiteral("ALL"));
    return r;
}

// Each failed try shows a notice and starts the manager, so the next try may find it running.
// False means it stayed silent through all of them, and callers then leave the files for the
// pending check.
bool TfrmTEFSitef::repeteAtv()
{
    for (int i = 0; i < kTentativasAtv; ++i)
        if (VerificaGerenciadorPadrao(m_tipo) == 0) return true;
    Application_MessageBox(QString::fromUtf8(kMsgAtvDesistiu));
    return false;
}

int TfrmTEFSitef::enviaDesfecho(const QString& tipoPedido, bool idDaResposta, const std::function<void()>& antesDoAck)
{
    return enviaDesfechoEm(m_troca, tipoPedido, idDaResposta, antesDoAck);
}

// Sends CNF or NCN for the answer loaded in t and returns 0 once it is acknowledged. The order
// matters: fields are read, the request is kept, the marker goes, the answer is deleted, and only
// then is the request handed over. A stop at any point thus leaves either the answer or the kept
// request to resume from.
int TfrmTEFSitef::enviaDesfechoEm(TrocaTef& t, const QString& tipoPedido, bool idDaResposta,
                                  const std::function<void()>& antesDoAck)
{
    const auto campo = [&t](const char* c) { return t.Coleta_Valor_Da_Transacao(QLatin1String(c), QStringLiteral("000")); };
    // With idDaResposta the outcome carries the identifier of the answer it refers to; otherwise
    // it gets a new one.
    t.identificador = idDaResposta ? campo("001") : TrocaTef::MontaIdentificador();
    t.texto = QStringList{linha("000-000", tipoPedido), linha("001-000", t.identificador), linha("002-000", campo("002")),
                          linha("010-000", campo("010")),   linha("012-000", campo("012")),       linha("027-000", campo("027")),
                          linha("999-999", QStringLiteral("0"))}
                  .join(QStringLiteral("\r\n"));
    // Kept before the answer copies go: a program stopped from here on leaves it to be sent
    // again by the pending check.
    t.guardaRequisicao();
    // Only now may the marker go: until the request is kept, a stop must still read "not
    // printed" (and undo), never "printed, not confirmed" (and confirm).
    if (&t == &m_troca && !m_marcadorFica) CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("ELIMINAR"));
    // The request just kept has to outlive this call; it is dropped after the acknowledgement, by
    // the call with true.
    t.apagaResposta(false);
    // An old acknowledgement left here could be mistaken for the reply to this request.
    TrocaTef::Delete_File_TEF(t.respostaSts());
    if (!t.CriarArquivo(QStringLiteral("INTPOS.001"), t.texto)) return 1;
    if (tipoPedido == QLatin1String("CNF")) pontoTef(QStringLiteral("cnf_entregue"));
    // Runs between the hand-over and the wait, and not at all if the request could not be written.
    if (antesDoAck) antesDoAck();
    if (t.Recebeu_Arquivo_INTPOSSTS_Valido(7) != 0) return 1;
    t.apagaResposta(true);
    return 0;
}

// The advice to check the payment on the POS is added only for Mercado Pago, and only when the
// undoing is not done by the pending check.
QString TfrmTEFSitef::mensagemNaoConfirmada(const QString& inicio, bool pendente) const
{
    QString m = inicio + QStringLiteral("\r\n") + detalhes(m_troca, " Rede: ", "  NSU: ", "Valor: ");
    if (!pendente && m_tipo == QLatin1String(kMercadoPago))
        m += QStringLiteral("\r\n\r\nVenda realizada com POS do Mercado Pago\r\n\r\nVerifique o STATUS do pagamento diretamente no POS\r\n");
    return m;
}

void TfrmTEFSitef::fechaVinculadoSePronta()
{
    if (m_lib.Fiscal_ImpressoraEstaAtiva_TEF() == 1) m_lib.Fiscal_FechaCupomVinculado();
}

// Confirms the current payment, or each kept card when m_multi is set. The marker goes first: from
// here a stop reads as printed but not confirmed, and the pending check sends the CNF. Returns 1
// when the manager stays silent or does not acknowledge.
int TfrmTEFSitef::ConfirmaTransacao(const QString& tipo)
{
    SelecionaPastasdeTrabalho(tipo);
    CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("ELIMINAR"));
    if (m_multi) return porCartao([this, tipo] { return ConfirmaTransacao(tipo); }, true);
    // Silent: the answer copy stays without its marker, which the pending check confirms.
    if (!repeteAtv()) return 1;
    // In this case the answer is closed without a CNF.
    if (Tem_Cupom_para_Imprimir_28()) {
        m_troca.apagaResposta();
        return 0;
    }
    return enviaDesfecho(QStringLiteral("CNF"), false, {});
}

// Undoes the current payment or every kept card. The per-card calls run with m_multi false and
// report a silent manager through m_atvCalado; the marker is removed at the end only if none did,
// since otherwise the pending check would confirm the cards instead of undoing them.
int TfrmTEFSitef::NaoConfirmaTransacao(const QString& tipo)
{
    SelecionaPastasdeTrabalho(tipo);
    if (m_multi) {
        m_atvCalado = false;
        const int r = porCartao([this, tipo] { return NaoConfirmaTransacao(tipo); }, true);
        if (!m_atvCalado) CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("ELIMINAR"));
        return r;
    }
    if (!repeteAtv()) {
        // Silent: the marker stands with the answer copy, so the pending check undoes it.
        m_atvCalado = true;
        // Without an answer copy there is nothing to undo later, so no marker is left behind.
        if (QFile::exists(m_troca.backup001())) CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("CRIAR"));
        return 1;
    }
    pontoTef(QStringLiteral("desfazendo"));
    const QString mensagem = mensagemNaoConfirmada(QStringLiteral("Transação não Efetuada. Favor Reter o Cupom"), false);
    const int r = enviaDesfecho(QStringLiteral("NCN"), true, [&] { Application_MessageBox(mensagem); });
    fechaVinculadoSePronta();
    pontoTef(QStringLiteral("desfeito"));
    return r;
}

QString TfrmTEFSitef::Coleta_Valor_Da_Transacao(const QString& codigo, const QString& subcodigo) const
{
    return m_troca.Coleta_Valor_Da_Transacao(codigo, subcodigo);
}

// Reads one value of a card slot filled by guardaCartao; a card outside 1 to 3 or an unknown name
// gives an empty string.
QString TfrmTEFSitef::Coleta_Valores_TEF(const QString& dado, int cartao) const
{
    if (cartao < 1 || cartao > 3) return {};
    const Cartao& c = m_cartoes[cartao - 1];
    const QString d = dado.toUpper();
    if (d == QLatin1String("CNPJ")) return c.cnpj;
    if (d == QLatin1String("AUT")) return c.autorizacao;
    if (d == QLatin1String("VALOR")) return c.valor;
    if (d == QLatin1String("ACRESCIMO")) return c.acrescimo;
    // Always two characters: "1" gives "01", "20031" gives "31" and an empty value gives "00".
    if (d == QLatin1String("BAND")) return c.bandeira.size() < 2 ? c.bandeira.rightJustified(2, QLatin1Char('0')) : c.bandeira.right(2);
    return {};
}

// Callers take true as nothing left to confirm: the operator's message is shown at once and the
// answer is deleted without a CNF.
bool TfrmTEFSitef::Tem_Cupom_para_Imprimir_28() const
{
    return m_troca.Tem_Cupom_para_Imprimir_28();
}

// Returns 0 if the manager answers. Otherwise it warns, starts the manager and still returns 1, so
// the caller has to ask again, as repeteAtv does.
int TfrmTEFSitef::VerificaGerenciadorPadrao(const QString& tipo)
{
    SelecionaPastasdeTrabalho(tipo);
    if (m_troca.perguntaSeAtivo() == 0) return 0;
    Application_MessageBox(QString::fromUtf8(kMsgGerenciadorInativo));
    iniciaGerenciador(m_tipo);
    return 1;
}

QString TfrmTEFSitef::coleta_mensagem_de_impressao(int parte) const
{
    return m_seletor.Retorna_cabecalho_NFC_e(m_lib.ModeloCorrente) + QStringLiteral("\r\n") + m_troca.linhasDoComprovante(parte);
}

int TfrmTEFSitef::imprimeVias()
{
    // The marker goes once the customer's receipt is out, not before.
    if (m_impressao.Somente_Imprime_Transacao_CRT(coleta_mensagem_de_impressao(1), 1) == 0)
        CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("ELIMINAR"));
    pontoTef(QStringLiteral("entre_vias"));
    return m_impressao.Somente_Imprime_Transacao_CRT(coleta_mensagem_de_impressao(2), 1);
}

// Prints the receipts and, when confirma is set, settles the payment by the result: CNF if
// printed; if not, NCN, or just the marker put back when desfazNaoImpresso is false. The returned
// value speaks of the printing alone; a confirmation that fails is left to the pending check.
int TfrmTEFSitef::ImprimeTransacaoCRT(const QString& forma, const QString& valor, const QString& documento,
                                      const QDateTime& momento, int copias, bool confirma, const QString& tipo,
                                      bool desfazNaoImpresso)
{
    SelecionaPastasdeTrabalho(tipo);
    int r = 0;
    // Each card is only printed here, with confirma false. Confirming waits until all are out, and
    // porCartao has set m_multi back to true by then, so it covers every card.
    if (m_multi)
        r = porCartao([&] { return ImprimeTransacaoCRT(forma, valor, documento, momento, copias, false, tipo); }, false);
    else
        r = imprimeVias();
    if (!confirma) return r;
    if (r == 0) {
        ConfirmaTransacao(tipo);
        return r;
    }
    // Not printed (the customer's receipt may be out, the rest is not): the marker back, so a
    // stop before the undoing is kept reads "not printed" and undoes it unless its sale is stored.
    CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("CRIAR"));
    if (desfazNaoImpresso) NaoConfirmaTransacao(tipo);
    else fechaVinculadoSePronta();
    return r;
}

// Prints the receipt of an administrative operation, SiTef only, and confirms or undoes it by the
// result. It settles a single answer, because pedidoAdministrativo leaves m_multi false.
int TfrmTEFSitef::ImprimeTransacaoADM(int copias)
{
    SelecionaPastasdeTrabalho(QLatin1String(kSitef));
    CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("ELIMINAR"));
    const QString texto = m_seletor.Retorna_cabecalho_NFC_e(m_lib.ModeloCorrente) + m_troca.linhasDoComprovante(0);
    const int r = m_impressao.Somente_Imprime_Transacao_CRT(texto, copias);
    if (r != 0) NaoConfirmaTransacao(QLatin1String(kSitef));
    else ConfirmaTransacao(QLatin1String(kSitef));
    return r;
}

// Manages the numbered answer copies: TESTE asks whether one exists, COPIA stores the current
// answer as copy n, DELETE removes copy n or ALL, and TROCA makes copy n the current answer. Other
// actions return false.
bool TfrmTEFSitef::Testa_file_multiplos(const QString& acao, const QString& n)
{
    const QString a = acao.toUpper();
    const int i = n.toInt();
    if (a == QLatin1String("TESTE")) return i >= 1 && i <= 3 && QFile::exists(m_troca.multi(i));
    if (a == QLatin1String("COPIA")) {
        if (i >= 1 && i <= 3) copiaArquivoInteiro(m_troca.backup001(), m_troca.multi(i));
        return true;
    }
    if (a == QLatin1String("DELETE")) {
        // "ALL" converts to 0, which matches no k, so it works through the text comparison alone.
        for (int k = 1; k <= 3; ++k)
            if (n.toUpper() == QLatin1String("ALL") || k == i) TrocaTef::Delete_File_TEF(m_troca.multi(k));
        return true;
    }
    if (a == QLatin1String("TROCA")) {
        if (i < 1 || i > 3) return false;
        m_troca.apagaResposta();
        // The files and the loaded fields must describe the same card, because later steps read
        // both. This also puts an answer where a kept request normally lies, which
        // resolveUmaResposta has to tell apart.
        for (const QString& destino : {m_troca.backup001(), m_troca.resposta001(), m_troca.backupBkp()})
            copiaArquivoInteiro(m_troca.multi(i), destino);
        m_troca.Coletar_Todos_os_dados_do_INTPOS001();
        return true;
    }
    return false;
}

// Creates or deletes a file in the backup folder of the selected kind. For the marker only its
// existence counts; the content is never read back.
void TfrmTEFSitef::CriarArquivoTmpCupom(const QString& nome, const QString& acao)
{
    const QString caminho = vk::os::localPath(m_troca.pastas.backup + nome);
    if (acao.toUpper() == QLatin1String("CRIAR")) gravaArquivoInteiro(caminho, QByteArrayLiteral("teste\r\n"));
    else if (acao.toUpper() == QLatin1String("ELIMINAR")) TrocaTef::Delete_File_TEF(caminho);
}

bool TfrmTEFSitef::cupomDoPagamento(const QString& documento)
{
    // Only a fiscal printer's open coupon, and only the one this payment was made for.
    if (m_lib.modeloCorrente() != ModeloImpressora::BematechFiscal && m_lib.modeloCorrente() != ModeloImpressora::DarumaFiscal) return false;
    QString numero;
    m_lib.Fiscal_StatusECF(1, numero);
    QString ajustado = numero;
    m_lib.Fiscal_AjustaNumeroCupom(numero, ajustado);
    bool a = false, b = false;
    const qint64 cupom = ajustado.trimmed().toLongLong(&a);
    const qint64 doc = documento.trimmed().toLongLong(&b);
    // Compared as numbers, so "000123" matches "123". Both conversions must succeed: a failed one
    // yields 0, and two unreadable numbers would otherwise look equal.
    return a && b && cupom == doc;
}

// Undoes an approval that arrived after its request had timed out. It acts only when an answer is
// present and its identifier is on the timed-out list; with A and B listed and an answer to B, B
// is settled and A stays on the list.
void TfrmTEFSitef::desfazAprovacaoTardia()
{
    if (!QFile::exists(m_troca.esgotado()) || !QFile::exists(m_troca.resposta001())) return;
    // One line per request that timed out, its identifier.
    QFile f(m_troca.esgotado());
    if (!f.open(QIODevice::ReadOnly)) return;
    QStringList ids = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    f.close();
    // A separate exchange on the same folders keeps the identifier, text and fields of the payment
    // in progress in m_troca untouched. It also tells enviaDesfechoEm to leave the marker alone.
    TrocaTef tardia;
    tardia.pastas = m_troca.pastas;
    const auto casa = std::find_if(ids.begin(), ids.end(), [&](const QString& l) {
        // False from this call means the identifiers match, hence the negation.
        return !tardia.IntPos_001_Igual_Enviado(TrocaTef::Dados_Do_Campo(l));
    });
    if (casa == ids.end()) return; // another answer
    ids.erase(casa);
    tardia.Coletar_Todos_os_dados_do_INTPOS001();
    if (tardia.Coleta_Valor_Da_Transacao(QStringLiteral("009"), QStringLiteral("000")) == QLatin1String("0")) {
        const QString mensagem = QStringLiteral("Transação não Efetuada. Favor Reter o Cupom\r\n")
                                 + detalhes(tardia, " Rede: ", "  NSU: ", "Valor: ");
        enviaDesfechoEm(tardia, QStringLiteral("NCN"), true, [&] { Application_MessageBox(mensagem); });
    } else {
        // A late refusal took no money, so its answer is simply discarded.
        tardia.apagaResposta(false);
    }
    if (ids.isEmpty()) TrocaTef::Delete_File_TEF(m_troca.esgotado());
    else gravaArquivoInteiro(m_troca.esgotado(), (ids.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1());
}

// Settles one answer left behind: resends a kept CNF or NCN, undoes the payment or confirms it. It
// only ever sets resultado to 1 and never back to 0, so a failure on one card survives the success
// of the next.
void TfrmTEFSitef::resolveUmaResposta(int& resultado)
{
    m_troca.OpenClose_File_TEF(QStringLiteral("ABRIR"));
    // The kept copy takes the place of any answer in the folder.
    if (QFile::exists(m_troca.backup001())) copiaArquivoInteiro(m_troca.backup001(), m_troca.resposta001());
    if (!QFile::exists(m_troca.resposta001())) {
        if (!QFile::exists(m_troca.backupBkp())) return;
        // A CNF or NCN that was never acknowledged: sent again as it was kept.
        m_troca.leResposta(m_troca.backupBkp());
        const QString tipoPedido = Coleta_Valor_Da_Transacao(QStringLiteral("000"), QStringLiteral("000"));
        // TROCA stores a card answer under this same name, so only a real CNF or NCN is sent
        // again.
        if (tipoPedido != QLatin1String("CNF") && tipoPedido != QLatin1String("NCN")) return;
        QFile f(m_troca.backupBkp());
        f.open(QIODevice::ReadOnly);
        // Trailing line breaks are cut so that the text has the form enviaDesfechoEm hands over,
        // which ends without one.
        QString texto = QString::fromLatin1(f.readAll());
        while (texto.endsWith(QLatin1Char('\n')) || texto.endsWith(QLatin1Char('\r'))) texto.chop(1);
        m_troca.identificador = Coleta_Valor_Da_Transacao(QStringLiteral("001"), QStringLiteral("000"));
        m_troca.texto = texto;
        const bool entregue = m_troca.CriarArquivo(QStringLiteral("INTPOS.001"), texto);
        Application_MessageBox(QStringLiteral("Reenvio da última transação ") + tipoPedido);
        if (!entregue || m_troca.Recebeu_Arquivo_INTPOSSTS_Valido(7) != 0) {
            Application_MessageBox(QString::fromUtf8(kMsgErroClientSitef));
            resultado = 1;
        } else {
            m_troca.apagaResposta();
        }
        return;
    }
    if (!repeteAtv()) {
        resultado = 1; // left as it is for the next check
        // Tells Verifica_Transacao_Pendente to stop and keep the remaining cards.
        m_atvCalado = true;
        return;
    }
    m_troca.Coletar_Todos_os_dados_do_INTPOS001();
    if (Tem_Cupom_para_Imprimir_28()) {
        m_troca.apagaResposta();
        return;
    }
    const QString documento = Coleta_Valor_Da_Transacao(QStringLiteral("002"), QStringLiteral("000"));
    const bool gravada = vendaGravada(documento);
    // Both conditions are needed to undo. With the marker present but the sale stored, or with no
    // marker at all, the payment is confirmed below.
    if (QFile::exists(m_troca.marcador()) && !gravada) {
        // The receipt was not completely printed and the sale was not stored: undone.
        const QString mensagem = mensagemNaoConfirmada(QStringLiteral("Transação não efetuada. Favor reter o cupom"), true);
        if (enviaDesfecho(QStringLiteral("NCN"), true, [&] { Application_MessageBox(mensagem); }) != 0) resultado = 1;
        m_seletor.InitCom(m_seletor.PortaImpressora);
        // The fiscal step runs only if the printer's coupon is the one of this payment; a coupon
        // of another sale is left alone.
        if (m_lib.Fiscal_ImpressoraEstaAtiva_TEF() == 1 && cupomDoPagamento(documento))
            m_lib.Fiscal_RelatorioECF(QString(), QStringLiteral("3"));
        m_lib.Fiscal_EndComm();
        return;
    }
    // Printed but not confirmed, or a sale already stored: confirmed. A stored sale's card
    // receipt is printed again first.
    m_seletor.InitCom(m_seletor.PortaImpressora);
    if (gravada) {
        imprimeVias();
        CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("ELIMINAR"));
    }
    const QString mensagem = QStringLiteral("Última transação foi confirmada. Favor\r\n")
                             + detalhes(m_troca, "Rede: ", nullptr, "Valor de: ") + QStringLiteral("\r\nreimprimir último cupom. ");
    if (enviaDesfecho(QStringLiteral("CNF"), true, [&] { Application_MessageBox(mensagem); }) != 0) resultado = 1;
    fechaVinculadoSePronta();
    m_lib.Fiscal_EndComm();
}

int TfrmTEFSitef::Verifica_Transacao_Pendente(const QString& tipo)
{
    const QString t = tipo.toUpper();
    if (t == QLatin1String("TODOS")) {
        int r = Verifica_Transacao_Pendente(QLatin1String(kPos));
        if (r == 0) r = Verifica_Transacao_Pendente(QLatin1String(kMercadoPago));
        if (r == 0) r = Verifica_Transacao_Pendente(QLatin1String(kSitef));
        return r;
    }
    if (!m_seletor.ligado(t)) return 0;
    SelecionaPastasdeTrabalho(t);
    desfazAprovacaoTardia();
    // The payment of a sale the counter has not resolved yet waits for it.
    if (const QString documento = m_troca.documentoPendente(); vendaEmRecuperacao(documento)) {
        Application_MessageBox(avisoVendaEmRecuperacao(documento));
        return 1;
    }
    int resultado = 0;
    bool algum = false;
    for (int n = 1; n <= 3; ++n) algum = algum || QFile::exists(m_troca.multi(n));
    if (!algum) {
        resolveUmaResposta(resultado);
        return resultado;
    }
    m_marcadorFica = true; // every card of the payment is read against it
    m_atvCalado = false;
    // Handles an answer that has not reached its numbered copy, such as that of a second card when
    // the program stopped right after its approval. It must come before the loop, because TROCA
    // deletes the current answer.
    if (QFile::exists(m_troca.backup001()) || QFile::exists(m_troca.resposta001())) resolveUmaResposta(resultado);
    for (int n = 1; n <= 3 && !m_atvCalado; ++n) {
        if (!QFile::exists(m_troca.multi(n))) continue;
        Testa_file_multiplos(QStringLiteral("TROCA"), QString::number(n));
        resolveUmaResposta(resultado);
        // Copies go one by one as they are handled, so another stop does not start over from the
        // first card.
        if (!m_atvCalado) TrocaTef::Delete_File_TEF(m_troca.multi(n));
    }
    m_marcadorFica = false;
    if (m_atvCalado) return 1; // the cards and their marker stay for the next check
    CriarArquivoTmpCupom(QStringLiteral("TesteCupom.vkq"), QStringLiteral("ELIMINAR"));
    return resultado;
}

// More than a question: an inactive manager is also started, with a notice to the operator.
int TfrmTEFSitef::gerenciadorAtivo()
{
    return VerificaGerenciadorPadrao(QLatin1String(kSitef));
}

// The ADM request sends neither document nor amount, so the zeros here do not reach the manager.
// NAO_HA is neither EXTERNO nor INTERNO: the card slots stay as they are, and a failure removes
// the marker as for a first card.
int TfrmTEFSitef::pedidoAdministrativo()
{
    return RealizaTransacaoCRT(QStringLiteral("0.00"), QStringLiteral("ADM"), AgoraTef(), QStringLiteral("NAO_HA"), {}, 0, 0, 0,
                               QLatin1String(kSitef), QString());
}

QString TfrmTEFSitef::mensagemOperador() const
{
    return Coleta_Valor_Da_Transacao(QStringLiteral("030"), QStringLiteral("000"));
}

// The outcome is not reported to the caller; an unconfirmed operation remains for the pending
// check.
void TfrmTEFSitef::confirma()
{
    ConfirmaTransacao(QLatin1String(kSitef));
}
