#pragma once
// A desk's payment forms (MER_FORMAS): the seven defaults every desk has and the switchable
// card-payment and customer-typing forms.
#include <QString>
#include <QVector>

class RecordApi;

namespace vk::caixas {

struct FormaPadrao {
    const char* codigo;
    const char* nome;
    const char* tipo; // "0" other payments, "1" cash key, "2" cheque key, "3" credit-sale key
};

// "00" to "06".
const QVector<FormaPadrao>& FormasPadrao();

struct FormaComutavel {
    const char* codigo;
    const char* nome;
    const char* ativar;    // the buttons' captions
    const char* desativar;
};
// "11" to "14": TEF forms and the customer-typing form.
const QVector<FormaComutavel>& FormasComutaveis();

// Ensures one default form for the desk: nothing when the desk has that code already (an edited
// name is kept); otherwise a row with the next CONTROL. A code outside the defaults is inserted
// without name and type. No commit: the caller commits.
void AtivaFormaPgto(RecordApi& principal, const QString& codigo, int nroCaixa);

// Switches a form on ("ATIVA": added when missing, left unchanged when there) or off (any other
// action: the desk's rows of that code deleted). No commit: the caller commits.
void AtivaDesativaForma(RecordApi& principal, int nroCaixa, const QString& codigo, const QString& nome, const QString& acao);

} // namespace vk::caixas
