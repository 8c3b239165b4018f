#pragma once
// The address, document and account fields the people registers (customers, sellers) share:
// the postal-code look-up, the city search, the CPF check and the chart-of-accounts choice, on
// the window's own edits.
#include <QString>
#include <QStringList>

#include <functional>

struct Contexto;
class QEvent;
class QLineEdit;

namespace vk::produto {

// True for a focus-out of the user leaving a field, not of a popup or another window taking
// the focus for a moment (a field's exit checks run only then).
bool saiuDoCampo(QEvent* evento);
// A check-box setting of the settings store ("SIM" or "T" is on).
bool ajusteLigado(const Contexto& ctx, const char* chave);
// The state and city of the typed postal code (the fiscal postal-code table first, then the
// shop's list); an unknown code empties both. The code is masked first when it has its 8 digits.
void buscaCepCidade(const Contexto& ctx, QLineEdit* cep, QLineEdit* uf, QLineEdit* cidade);
// The city search on the current city and state; on OK, and once the record is in edit
// (`editando` answers whether it is), the chosen city, state and, from the shop's list, postal code.
void escolheCidade(QLineEdit* cidade, QLineEdit* uf, QLineEdit* cep, const std::function<bool()>& editando);
// A CPF typed in an edit, masked and checked (its message shown); empty passes. False keeps the focus.
bool confereCpf(QLineEdit* edit);
// The same for a document of a kind ("F" CPF, "J" CNPJ).
bool confereDocumento(QLineEdit* edit, const QString& tipo);
// The chart-of-accounts search of a kind ("C" or "D"); the chosen account's dotted code into the
// edit once the record is in edit.
void escolhePlanoContas(const Contexto& ctx, const QString& tipo, QLineEdit* plano, const std::function<bool()>& editando);

// The reasons that keep a record, shown together under "Campos rejeitados:"; true when none.
bool semVinculos(const Contexto& ctx, const QStringList& mensagens);
// Brings the payee row of one record (supplier, carrier, seller or employee; the others 0) up
// to date in an operation of its own and shows a failure.
void sincronizaFavorecido(const Contexto& contexto, int fornecedor, int transportador, int vendedor, int funcionario);

} // namespace vk::produto
