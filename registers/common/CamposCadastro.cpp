/*
 * Holds the steps people registers run on their own edits: look-ups that fill fields, document
 * checks and the refusal of a record with links. The services come from the Contexto, and where
 * one is absent the function does nothing or gives a plain answer. The searches change the edits
 * only after a choice has been made and the caller's `editando` has answered true.
 */
#include "CamposCadastro.h"

#include <algorithm>

#include <base/Identificadores.h>

#include "core/Uteis.h"
#include "base/frmfuncvkq.h"
#include "core/frmBuscaCidades.h"
#include "core/negocio/frmFuncoesAplicativo.h"
#include "core/ger_uteis.h"
#include "data/ConfigGeral.h"
#include "data/Operacao.h"
#include "data/dtmPagar.h"
#include "platform/ui/ModalDoor.h"

#include <QFocusEvent>
#include <QLineEdit>

namespace vk::produto {

bool saiuDoCampo(QEvent* evento)
{
    // The cast is unchecked, so only focus events may be passed in.
    const Qt::FocusReason r = static_cast<QFocusEvent*>(evento)->reason();
    return r != Qt::PopupFocusReason && r != Qt::ActiveWindowFocusReason;
}

bool ajusteLigado(const Contexto& ctx, const char* chave)
{
    ConfigGeralStore* config = ctx.atual(&Contexto::config);
    // Without a settings store the setting counts as off.
    return config && TextoParaBooleano(config->Busca_Valor_Referencia(QLatin1String(chave)));
}

void buscaCepCidade(const Contexto& ctx, QLineEdit* cep, QLineEdit* uf, QLineEdit* cidade)
{
    const QString digitos = SoNumeros(cep->text());
    TfrmFuncoesAplicativo* funcoes = ctx.funcoesEmUso();
    if (digitos.isEmpty() || !funcoes)
        return;
    if (digitos.size() == 8)
        cep->setText(FormataMascara(digitos, QStringLiteral("CEP")));
    QString resposta;
    funcoes->AtualizaCepCidade(QStringLiteral("Busca"), cep->text(), resposta, true, uf->text(), cidade->text());
    // The answer holds the state in its first two characters and the city from the fourth on, 40
    // at most; the third is skipped. An empty answer therefore empties both edits.
    uf->setText(resposta.left(2));
    cidade->setText(resposta.mid(3, 40));
}

void escolheCidade(QLineEdit* cidade, QLineEdit* uf, QLineEdit* cep, const std::function<bool()>& editando)
{
    TfrmBuscaCidades busca;
    busca.CidadeEscolhida = cidade->text();
    busca.UfEscolhida = uf->text();
    busca.ModoBusca = QStringLiteral("C");
    // `editando` is asked only after the search was accepted, so a cancelled search does not call
    // it.
    if (vk::ui::execModal(busca) != QDialog::Accepted || !editando())
        return;
    cidade->setText(busca.CidadeEscolhida);
    uf->setText(busca.UfEscolhida);
    // The list's postal code fills only a code not typed yet: one the user typed stays.
    const bool cepVazio = std::all_of(cep->text().cbegin(), cep->text().cend(), [](QChar c) { return !c.isDigit() || c == QLatin1Char('0'); });
    // Only zeros and punctuation count as not typed, so "00000-000" is filled too.
    if (busca.ModoBusca == QLatin1String("L") && cepVazio)
        cep->setText(busca.CepEscolhido);
}

bool confereCpf(QLineEdit* edit)
{
    return confereDocumento(edit, QStringLiteral("F"));
}

bool confereDocumento(QLineEdit* edit, const QString& tipo)
{
    // The number whole (an alphanumeric CNPJ keeps its letters); only its punctuation is redone.
    const QString numero = vk::ident::semPontuacao(edit->text());
    if (numero.isEmpty())
        return true;
    const bool cpf = tipo == QLatin1String("F");
    // Masked before the check, which reads the text back from the edit; a refused number stays
    // there in its masked form.
    edit->setText(FormataMascara(numero, cpf ? QStringLiteral("CPF") : QStringLiteral("CNPJ")));
    if (ValidaCpfCnpj(edit->text(), tipo, true))
        return true;
    edit->setFocus();
    return false;
}

void escolhePlanoContas(const Contexto& ctx, const QString& tipo, QLineEdit* plano, const std::function<bool()>& editando)
{
    Tger_uteis* dialogos = ctx.dialogosEmUso();
    if (!dialogos)
        return;
    const int codigo = dialogos->Busca_dados_padrao({QStringLiteral("ContasCaixaGeral"), tipo, QStringLiteral("MultiSelect=Nao")}).toInt();
    // A code of 0 or less means nothing was chosen. ContaPlano is read from the dialogs object
    // right after the search, before another one can change it.
    if (codigo > 0 && editando())
        plano->setText(dialogos->ContaPlano);
}

bool semVinculos(const Contexto& ctx, const QStringList& mensagens)
{
    Tger_uteis* dialogos = ctx.dialogosEmUso();
    // With no dialogs to show the reasons, the answer still tells whether there were any.
    if (!dialogos)
        return mensagens.isEmpty();
    // The message list is shared, so it is emptied before this record's reasons go in and the last
    // call shows them.
    dialogos->MensagemObrigatorio(QStringLiteral("Limpar"), QString());
    for (const QString& m : mensagens)
        dialogos->MensagemObrigatorio(QStringLiteral("Montar"), m);
    return dialogos->MensagemObrigatorio(QStringLiteral("Testar"), QStringLiteral("Campos rejeitados:"));
}

void sincronizaFavorecido(const Contexto& contexto, int fornecedor, int transportador, int vendedor, int funcionario)
{
    TdtmPagar* pagar = contexto.atual(&Contexto::pagar);
    if (!pagar)
        return;
    Operacao op(contexto);
    op.aplicativo();
    // Only one of the four codes should be above 0; the outcome is shown to the user and not
    // returned to the caller.
    pagar->CriarCadastro_Contas_Pagar(fornecedor, transportador, vendedor, funcionario, false);
    Tger_uteis::gravou(op);
}

} // namespace vk::produto
