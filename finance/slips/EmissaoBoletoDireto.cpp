/*
 * Issues the slips of one sale in a single pass without the issue window: it settles bank and
 * wallet, opens the remittance, makes the slips and hands them to printing. Control runs straight
 * down one function, and an early stop returns the result as filled so far, so the caller can read
 * from it how far the issue got. Two hooks in one process-wide object can take the place of the
 * remittance opener and of the printing window.
 */
#include "EmissaoBoletoDireto.h"

#include <finance/slips/rules/RemessaCnab.h>

#include "frmBoletosImprimir.h"
#include "frmBoletosSelect.h"

#include <core/ger_uteis.h>
#include <finance/slips/rules/ConfigBoletos.h>
#include <platform/ui/ModalDoor.h>

#include <QCheckBox>
#include <QListWidget>

namespace vk::boletos {

// The object is built on the first call and shared by the whole process, so a hook set once stays
// in force for later issues until it is cleared.
GanchosEmissaoDireta& ganchosEmissaoDireta()
{
    static GanchosEmissaoDireta g;
    return g;
}

EmissaoDireta Emitir_Boleto_Direto(const Contexto& ctx, int cod_cli, int numero_op, const QString& nro_tit_,
                                   const QString& tipo_op, bool imprimir, const QString& modo_, const QDate& hoje)
{
    EmissaoDireta e;
    e.nro_tit = nro_tit_;
    QString modo = modo_.toUpper();
    TdtmReceber& receber = ctx.modReceber();
    Tger_uteis& dialogos = *ctx.dialogosEmUso();
    TfrmConfigBoletos config(receber);

    // The sale's earlier slips decide the bank: the rest of the sale goes with them.
    const BancoDaVenda daVenda = BuscaBancoDaVenda(receber, cod_cli, numero_op, e.nro_tit, tipo_op);
    // Zero and one candidate both skip the chooser; with zero, e.banco stays 0 and the issue ends
    // at the no-bank message.
    int candidatos = 0;
    std::vector<CandidatoBanco> lista;
    if (daVenda.banco != 0) {
        e.banco = bancoNormalizado(daVenda.banco);
        e.carteira = daVenda.carteira;
        candidatos = 1;
    } else {
        lista = CandidatosEmissao(config);
        candidatos = int(lista.size());
        if (candidatos == 1) {
            e.banco = lista.front().banco;
            e.carteira = lista.front().carteira;
        }
    }

    if (candidatos < 2) {
        e.modoSaida = 0;
        if (modo == QLatin1String("NULA")) {
            if (dialogos.Confirma(QStringLiteral("Enviar boletos por email ?"), QStringLiteral("Pergunta"), 12))
                e.modoSaida = 1;
        } else if (modo == QLatin1String("EMAIL") || modo == QLatin1String("PDF")) {
            // Both words give exit mode 1; what tells them apart at printing is the pdf flag, read
            // from modo.
            e.modoSaida = 1;
        }
    } else {
        TfrmBoletosSelect seletor;
        for (const CandidatoBanco& c : lista) seletor.edtBanco->addItem(c.texto);
        seletor.edtBanco->setCurrentRow(0);
        if (vk::ui::execModal(seletor) == QDialog::Accepted && seletor.edtBanco->currentItem()) {
            // The bank and wallet are read back out of the row's text, so what CandidatosEmissao
            // writes there must stay readable for LeCandidato.
            const CandidatoBanco c = LeCandidato(seletor.edtBanco->currentItem()->text());
            e.banco = c.banco;
            e.carteira = c.carteira;
            e.modoSaida = seletor.chkEmail->isChecked() ? 1 : 0;
            // From here the chooser's tick box rules, not the caller's mode: a call with "PDF"
            // that passes through the chooser reaches printing with pdf false.
            modo = QStringLiteral("NULA");
        } else {
            e.banco = 0;
        }
    }

    if (e.banco == 0) {
        dialogos.Confirma(QStringLiteral("Banco não selecionado"), QStringLiteral("Mensagem"), 3);
        return e;
    }

    ContextoBanco banco;
    QString nomeCarteira;
    if (porCarteira(e.banco)) {
        // The wallet's name for the caption, as the wallet list gives it.
        const QString prefixo = prefixoDoBanco(e.banco);
        config.Load_Carteira_Ativa(QStringLiteral("ZERA_DATA_SET"), {});
        config.Load_Carteira_Ativa(prefixo + QStringLiteral("ATIVO"), prefixo + QStringLiteral("NOME_CRT"));
        if (config.tblCrt.Locate(QStringLiteral("cod_crt"), {e.carteira.toInt()}))
            nomeCarteira = config.tblCrt.FieldByName(QStringLiteral("nom_crt")).AsString();
    }
    // The remittance frame opens (or finds) the bank's remittance unless a caller put its own.
    QString falhaRemessa;
    // The built-in opener reports failure through the captured falhaRemessa, which keeps it tied
    // to this call's locals. With a hook set that string stays empty.
    const AbreRemessa abre = ganchosEmissaoDireta().abreRemessa ? ganchosEmissaoDireta().abreRemessa
                                                                 : AbreRemessa([&](ContextoBanco& c) {
                                                                       int numero = 0;
                                                                       falhaRemessa = AbreRemessaDoBanco(receber, config, c, numero, hoje);
                                                                   });
    QString falha = carregaContextoBanco(banco, config, e.banco, e.carteira, nomeCarteira, abre);
    // The context's own failure is shown first; the opener's counts when the context reported
    // none.
    if (falha.isEmpty()) falha = falhaRemessa;
    if (!falha.isEmpty()) {
        dialogos.Confirma(falha, QStringLiteral("Mensagem"), 3);
        return e;
    }

    std::vector<TituloBoleto> titulos = SelecionarBoletos(receber, e.banco, cod_cli, numero_op, e.nro_tit, tipo_op);
    e.resultado = GeraBoletos(ctx, config, banco, titulos, hoje);
    // Shown before the refusal and the save result are looked at, so messages appear even when the
    // issue then stops.
    for (const QString& m : e.resultado.mensagens) dialogos.Confirma(m, QStringLiteral("Mensagem"), 3);
    if (!e.resultado.recusa.isEmpty()) {
        dialogos.Confirma(e.resultado.recusa, QStringLiteral("Mensagem"), 3);
        return e;
    }
    if (!e.resultado.gravacao) {
        Tger_uteis::mostraFalhaGravacao(e.resultado.gravacao.motivo());
        return e;
    }

    // The sale's document is no sale (not authorised, cancelled, denied): nothing to print.
    if (e.resultado.semVenda > 0 && e.resultado.criados == 0) return e;

    if (imprimir) {
        ImpressaoDireta p;
        p.banco = e.banco;
        p.cod_cli = cod_cli;
        p.nro_tit = e.nro_tit;
        p.modoSaida = e.modoSaida;
        // Read from modo as it stands now, after the chooser may have reset it.
        p.pdf = modo == QLatin1String("PDF");
        if (ganchosEmissaoDireta().imprime) {
            ganchosEmissaoDireta().imprime(p);
        } else {
            // The printing window, not shown: the title's slips not printed yet, marked without a question.
            TfrmBoletosImprimir impressao(ctx);
            impressao.Modo_Pdf = p.pdf;
            impressao.Emprimir_Boleto_Direto(p.banco, p.cod_cli, 0, p.nro_tit, p.impresso, p.modoSaida);
        }
    }
    return e;
}

// Prints with today's date and drops the result, so the user learns of a failure from the dialogs
// alone.
void EmiteBoletosDaLista(const Contexto& ctx, int cliente, int operacao, const QString& titulo, const QString& tipo, const QString& modo)
{
    (void)Emitir_Boleto_Direto(ctx, cliente, operacao, titulo, tipo, true, modo);
}

} // namespace vk::boletos
